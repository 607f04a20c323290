#pragma once
// Registers the component classes of the audio layer, the spawn pools and the
// effect components with engine::ComponentRegistry, so that scenes and
// templates can name them. Called once by the start-up (calling it again is harmless).
void RegisterFrameworkAudioComponents();

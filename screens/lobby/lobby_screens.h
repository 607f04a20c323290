#pragma once
// Registers the mediators of the lobby's bars, settings and pack offer screens.
void RegisterLobbyBarMediators();

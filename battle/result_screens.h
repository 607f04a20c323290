#pragma once
// Registers the mediators of the result screens by their class names:
// GAMESUCCESS_UI, GAMEFAIL_UI, GAMELEVELUP_UI and GETREWARD_UI.
void RegisterResultScreens();

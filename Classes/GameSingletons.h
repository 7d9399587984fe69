#pragma once
// The game's singletons as a whole.
class GameScene;

// Tears down every game singleton, so that the next use starts from a fresh game: between
// tests, and when an embedding host restarts the game in the same process.
void ResetGameSingletons();

// A scene layer is being destroyed: every singleton that holds pointers into its nodes drops
// them, so none is left pointing into a scene that is gone.
void ForgetSceneEverywhere(GameScene* scene);

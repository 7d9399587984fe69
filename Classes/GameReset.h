#pragma once
// Tears down every game singleton, so that the next use starts from a fresh game: between
// tests, and when an embedding host restarts the game in the same process.
void ResetGameSingletons();

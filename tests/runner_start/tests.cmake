# Starting the game anywhere: at a chapter's line, from a save file; the authors' keys.
lumen_test_dir(runner_start lumen_game_entry)

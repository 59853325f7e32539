package org.voxelgame;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading the libraries the native build makes.
 * SDL forwards the activity's life to the game as SDL_APP_* events (pause,
 * resume, low memory, terminate), which the engine maps to its own hooks.
 */
public class VoxelGameActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}

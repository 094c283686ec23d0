// The folder the save and load browsers start in; it begins empty and holds the player's saves.
#include "resgen.h"

namespace {

void gen_saved_games(const std::string& root) { resgen::make_dirs(root + "/saved games"); }

}  // namespace

RESGEN_REGISTER(saved_games, 90, gen_saved_games);

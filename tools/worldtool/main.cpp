// worldtool: looks at a world from outside the game (seeds, chunks, maps).
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "mesh_command.h"
#include "engine/log/log.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Args&);
};

// One line per subcommand.
constexpr Command kCommands[] = {
    {"random", "random SEED N", RunRandom},
    {"hash", "hash TEXT", RunHash},
    {"structure", "structure OAK_TREE|WELL|CAVE_ENTRANCE SEED", RunStructure},
    {"chunk", "chunk SEED CX CZ [--details]", RunChunk},
    {"structures", "structures SEED CX CZ", RunStructures},
    {"map", "map SEED CX0 CZ0 CX1 CZ1 OUT.png", RunMap},
    {"mesh", "mesh SEED CX CZ", RunMeshCommand},
};

int PrintHelp(FILE* to) {
  std::fprintf(to, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  worldtool %s\n", c.usage);
  return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output carries the results; the game's log lines stay out of it.
  engine::Log::SetStderr(false);
  if (argc < 2) return PrintHelp(stderr);
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") return PrintHelp(stdout);
  Args args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (name == c.name) return c.run(args);
  }
  std::fprintf(stderr, "worldtool: unknown command \"%s\"\n", name.c_str());
  return PrintHelp(stderr);
}

#pragma once
// The subcommands of worldtool. Each takes the arguments after its name,
// writes its result to standard output and returns the process exit code
// (0 done, 2 bad arguments, 1 failure), with a message on standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

int RunRandom(const Args& args);
int RunHash(const Args& args);
int RunStructure(const Args& args);
int RunChunk(const Args& args);
int RunStructures(const Args& args);
int RunMap(const Args& args);

// A whole decimal signed 32-bit number, or nothing (with a message naming
// `what` on standard error).
std::optional<int32_t> ParseInt32(const std::string& text, const char* what);
// Prints "usage: worldtool <usage>" and returns 2.
int Usage(const char* usage);
// Block tables and structure templates, as the game builds them at start.
void InitializeWorldTables();

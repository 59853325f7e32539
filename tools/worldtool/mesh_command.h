#pragma once
// `worldtool mesh SEED CX CZ`: the mesh of one chunk as text on stdout.
//
// Kept in this header (no .cpp of its own) so the folder gets an executable
// only together with the tool's main.cpp.
#include <iostream>
#include <string>
#include <vector>

#include "stream/chunk_mesh_dump.h"

// `args` are the words after "mesh". Returns the process exit code.
inline int RunMeshCommand(const std::vector<std::string>& args) { return ChunkMeshDump::Run(args, std::cout, std::cerr); }

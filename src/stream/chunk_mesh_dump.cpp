#include "stream/chunk_mesh_dump.h"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "render/chunk_mesh_builder.h"
#include "render/texture_mapper.h"
#include "storage/chunk_data_manager.h"
#include "stream/ready_neighborhood.h"
#include "world/block_types.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

// Inline steps make the data ready on the second Load; this only stops a
// fault from looping forever.
constexpr int kMaxLoadTries = 4;

bool ParseInt(const std::string& s, int32_t& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end;
}

}  // namespace

void ChunkMeshDump::Write(int32_t seed, engine::Int2 chunk, std::ostream& out) {
  if (!BlockTypes::Initialized()) BlockTypes::Initialize();
  // Details place trees, wells and cave entrances from the templates.
  Structure::Initialize();
  TerrainGenerator generator(seed);
  ChunkData::Context context;
  context.generator = &generator;  // no store: saved changes stay out; no jobs: steps run here
  // The chunk data manager keeps the 5 x 5 square (without its corners) whose
  // terrain the details of the 3 x 3 need; with no jobs, one Update after the
  // first Load runs every detail step.
  ChunkDataManager manager(context);
  for (int tries = 0; !manager.Load(chunk); ++tries) {
    if (tries == kMaxLoadTries) throw std::runtime_error(fmt::format("chunk {} never became ready", chunk));
    manager.Update();
  }
  const ChunkNeighborhood around = ReadyNeighborhood(manager, chunk);
  TextureMapper textures;
  ChunkMeshBuilder builder;
  builder.Build(around, textures);

  out << builder.vertices.size() << '\n';
  for (size_t i = 0; i < builder.vertices.size(); ++i) {
    const auto& p = builder.vertices[i];
    const auto& uv = builder.uvs[i];
    const auto& n = builder.normals[i];
    const auto& c = builder.colors[i];
    out << fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}\n", p.x, p.y, p.z, uv.x, uv.y, n.x, n.y, n.z, int(c.r), int(c.g),
                       int(c.b), int(c.a));
  }
  for (size_t t = 0; t + 2 < builder.triangles.size(); t += 3)
    out << fmt::format("{} {} {}\n", builder.triangles[t], builder.triangles[t + 1], builder.triangles[t + 2]);
}

int ChunkMeshDump::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int32_t seed = 0, cx = 0, cz = 0;
  if (args.size() != 3 || !ParseInt(args[0], seed) || !ParseInt(args[1], cx) || !ParseInt(args[2], cz)) {
    err << "usage: worldtool mesh SEED CX CZ (three integers)\n";
    return 2;
  }
  Write(seed, {cx, cz}, out);
  return 0;
}

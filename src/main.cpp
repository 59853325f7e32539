#include <cstdio>

#include "engine/app/app.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string error;
  if (!engine::AppOptions::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), engine::AppOptions::Usage());
    return 2;
  }
  engine::App app(options, {{"Main Menu", [](engine::Scene&) {}}});
  if (!app.Start()) return 1;
  return app.Run();
}

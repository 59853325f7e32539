#pragma once
// A linked GLSL ES 3.00 program built from two files of a shader folder (read
// through SDL, so an APK's assets serve too), with
// its uniform locations looked up once by name. Needs a current GL context;
// frame thread only.
#include <string>
#include <unordered_map>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Reads, compiles and links `vertexFile` and `fragmentFile` (names under the
  // shader folder); `defines` ("#define X\n" lines) go in after each file's
  // #version line. On failure logs the compiler's words and returns false.
  bool Load(const std::string& shaderDir, const std::string& vertexFile, const std::string& fragmentFile,
            const std::string& defines = "");
  unsigned id() const { return program_; }
  // -1 when the program has no such active uniform (GL ignores -1).
  int Uniform(const std::string& name);

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine

/*
 * Builds a GL program from two shader files and remembers its uniform locations. Load reads both
 * files, puts in the defines, compiles, then links; program_ is set only once linking succeeds, so
 * an object whose Load failed keeps id 0. Uniform depends on that id, so Load comes first.
 */
#include "engine/gfx/shader_program.h"

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/files/assets.h"
#include "engine/log/log.h"

namespace engine {
namespace {

GLuint Compile(GLenum type, const std::string& source, const std::string& name) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // One zeroed byte beyond the reported length keeps the text terminated even when the driver
    // reports a length of 0.
    std::vector<char> log(size_t(len) + 1);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    LogWarning("Shader {} does not compile: {}", name, log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Load(const std::string& shaderDir, const std::string& vertexFile, const std::string& fragmentFile,
                         const std::string& defines) {
  auto vs = Assets::ReadFile(shaderDir + "/" + vertexFile);
  auto fs = Assets::ReadFile(shaderDir + "/" + fragmentFile);
  if (!vs || !fs) {
    LogWarning("Shader files {} / {} are missing under {}", vertexFile, fragmentFile, shaderDir);
    return false;
  }
  auto withDefines = [&defines](std::string text) {
    // GLSL wants #version ahead of other code, so the defines go in after the first newline: for
    // "#version 300 es\n" that is position 16. Text without a newline is left unchanged.
    size_t eol = text.find('\n');
    if (!defines.empty() && eol != std::string::npos) text.insert(eol + 1, defines);
    return text;
  };
  GLuint v = Compile(GL_VERTEX_SHADER, withDefines(*vs), vertexFile);
  GLuint f = Compile(GL_FRAGMENT_SHADER, withDefines(*fs), fragmentFile);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    LogWarning("Shaders {} + {} do not link: {}", vertexFile, fragmentFile, log);
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

int ShaderProgram::Uniform(const std::string& name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int loc = program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
  // A result of -1 is remembered too, so absent names cost one GL query. A name asked for before
  // Load would stay at -1.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine

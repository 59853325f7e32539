#pragma once
// OpenGL ES 3.0 drawing into the app's window (or SDL's offscreen surface).
//
// Each frame: every enabled camera in depth order draws the sky gradient and
// the scene's MeshRenderers (uploaded again when their mesh's version moved,
// skipped when outside the view frustum, chunk meshes also skipping the face
// directions that point away); then the crosshair and the overlay; then the
// frame is kept if a capture was asked for, and presented. Needs the window's
// GL context current; frame thread only.
#include <memory>
#include <unordered_map>

#include "engine/gfx/gpu_mesh.h"
#include "engine/gfx/gles_ui_pass.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/shader_program.h"

struct SDL_Window;

namespace engine {

class Runtime;
class MeshRenderer;

class GlesGraphics final : public Graphics {
 public:
  // `shaderDir` holds the GLSL files; empty means the game's asset folder.
  GlesGraphics(Runtime& runtime, SDL_Window* window, std::string shaderDir = "");
  ~GlesGraphics() override;

  bool isNull() const override { return false; }
  // False when a shader failed to build (logged); drawing then only clears.
  bool ready() const { return ready_; }
  void RenderFrame(Scene& scene) override;
  void RequestCapture() override { captureRequested_ = true; }
  std::shared_ptr<Texture> ReadBackFrame() override { return captured_; }
  std::shared_ptr<Texture> RenderPanorama(Scene& scene, const Vec3& position, int faceSize, int outWidth,
                                          int outHeight) override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  RenderStats stats() const override { return stats_; }
  void DrawScreenQuad(Vec4 rectPixels, const std::shared_ptr<Texture>& texture, Vec4 uvRect, Vec4 tint) override;
  bool DeclareMaterial(const MaterialDesc& material) override;

 private:
  struct View {
    Vec3 position;
    Quat rotation;
    float fieldOfView, nearClip, farClip, aspect;
  };
  struct Material {
    std::unique_ptr<ShaderProgram> opaque, cutout;
    std::vector<std::string> textures;
  };
  struct TextureSlot {
    std::weak_ptr<Texture> texture;
    unsigned handle = 0;
    uint64_t version = 0;
  };

  void DrawView(Scene& scene, const View& view);
  void DrawSky(const View& view, const glm::mat4& proj);
  void DrawCrosshair();
  // Which atlas tiles have see-through texels, from "_BlockTextures".
  void UpdateCutoutTiles();
  void SetGlobals(ShaderProgram& p, const View& view, const Material* material = nullptr);
  // The shared element buffer of the quad pattern, grown to hold `quads`.
  unsigned QuadIndices(int64_t quads);
  unsigned TextureHandle(const std::shared_ptr<Texture>& texture);
  void ForgetGone(Scene& scene);
  std::shared_ptr<Texture> ReadPixels(int w, int h);
  void CheckErrors();

  Runtime& runtime_;
  SDL_Window* window_;
  bool ready_ = false;
  int width_ = 0;
  int height_ = 0;
  // blockOpaque_ draws opaque tiles without discard; the others cut out.
  ShaderProgram blockOpaque_, blockPacked_, blockFloat_, sky_, outline_, overlay_, panorama_;
  unsigned emptyVao_ = 0, overlayVao_ = 0, overlayVbo_ = 0;
  std::unordered_map<const MeshRenderer*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<std::string, Material> materials_;
  std::string shaderDir_;
  unsigned quadIbo_ = 0;
  int64_t quadIboQuads_ = 0;
  std::unordered_map<const Texture*, TextureSlot> textures_;
  GpuMesh::Scratch scratch_;
  GpuMesh::CutoutTiles cutout_{};
  bool haveCutout_ = false;
  std::weak_ptr<Texture> cutoutSource_;
  uint64_t cutoutVersion_ = 0;
  uint64_t cutoutStamp_ = 1;
  GlesUiPass uiPass_;
  RenderStats stats_;
  bool captureRequested_ = false;
  std::shared_ptr<Texture> captured_;
};

}  // namespace engine

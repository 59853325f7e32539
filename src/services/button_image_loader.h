#pragma once
// The promotion button: at start it fetches a small JSON document naming a
// picture ("buttonImageURL") and a link ("buttonLink"), puts the picture on
// the button and opens the link when the button is pressed (through the
// link opener: http and https only). A failed document leaves the button as
// the scene made it, without a link; a failed picture keeps the picture it
// had. Pressing the button before a link has arrived does nothing (logged).
// Frame thread only; the requests end with the component.
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace engine {
class Button;
class Image;
class JsonRecord;
}  // namespace engine

class ButtonImageLoader : public engine::Behaviour<ButtonImageLoader> {
 public:
  struct ButtonData {
    std::string buttonImageURL;
    std::string buttonLink;
    void Map(engine::JsonRecord& r);
  };

  ButtonImageLoader() = default;
  ButtonImageLoader(const ButtonImageLoader& o)
      : Behaviour(o), button(o.button), jsonURL(o.jsonURL), buttonImage(o.buttonImage), buttonLink(o.buttonLink) {}

  engine::Button* button = nullptr;       // set in the scene
  std::string jsonURL;                    // set in the scene
  engine::Image* buttonImage = nullptr;   // the button's image, found at start
  std::string buttonLink;                 // from the document

  // For scene controls: fetches the document again.
  void LoadButtonData();
  // Bound to the button's click at start.
  void OnButtonClick();

  void Start() override;

 private:
  engine::Task DownloadJSON();
  engine::Task DownloadImage(std::string imageURL);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a copy has its own
};

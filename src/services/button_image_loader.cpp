#include "services/button_image_loader.h"

#include <cmath>

#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/log/log.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/rect_transform.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/json_document.h"
#include "engine/net/link_opener.h"
#include "engine/scene/game_object.h"

void ButtonImageLoader::ButtonData::Map(engine::JsonRecord& r) {
  r.Text("buttonImageURL", buttonImageURL);
  r.Text("buttonLink", buttonLink);
}

void ButtonImageLoader::Start() {
  if (!button) {
    engine::LogWarning("The promotion button {} has no button set", gameObject().name());
    return;
  }
  buttonImage = button->gameObject().GetComponent<engine::Image>();
  // The button may outlive this component: the listener checks it is still here.
  std::weak_ptr<bool> alive = alive_;
  button->onClick.AddListener([this, alive] {
    if (!alive.expired()) OnButtonClick();
  });
  StartTask(DownloadJSON());
}

// Repeats only the download; the click listener from Start is not added again, so one click still
// opens one link.
void ButtonImageLoader::LoadButtonData() { StartTask(DownloadJSON()); }

engine::Task ButtonImageLoader::DownloadJSON() {
  engine::JsonDocument<ButtonData> doc(runtime().http(), jsonURL);
  co_await doc;
  if (doc.requestFailed()) {
    engine::LogWarning("Failed to download JSON: {}", doc.error());
    co_return;
  }
  if (!doc.ok()) {
    engine::LogWarning("Failed to read the promotion JSON: {}", doc.error());
    co_return;
  }
  buttonLink = doc.record().buttonLink;
  StartTask(DownloadImage(doc.record().buttonImageURL));
}

engine::Task ButtonImageLoader::DownloadImage(std::string imageURL) {
  // Kept at the size the button is drawn (its last layout, else its
  // reference size): a large remote picture would otherwise stay resident
  // at the size it was sent.
  int fitWidth = 0, fitHeight = 0;
  if (button) {
    const engine::RectTransform& rect = engine::RectOf(*button);
    engine::Vec2 size{rect.screenRect().width, rect.screenRect().height};
    if (size.x < 1 || size.y < 1) size = rect.sizeDelta;
    fitWidth = int(std::ceil(size.x));
    fitHeight = int(std::ceil(size.y));
  }
  engine::HttpRequest request = runtime().http().GetPicture(imageURL, fitWidth, fitHeight);
  co_await request;
  if (!request.succeeded()) {
    engine::LogWarning("Failed to download image: {}", request.error());
    co_return;
  }
  std::shared_ptr<engine::Texture> picture = request.TakeTexture();
  if (buttonImage && picture) {
    // The whole picture; the button's rectangle decides where and how big.
    buttonImage->sprite = engine::Sprite{picture, {0, 0, 1, 1}, {0, 0, 0, 0}};
    buttonImage->type = engine::Image::Type::Simple;
  }
}

void ButtonImageLoader::OnButtonClick() {
  if (buttonLink.empty()) {
    engine::LogInfo("The promotion button has no link yet; nothing to open");
    return;
  }
  runtime().links().Open(buttonLink);
}

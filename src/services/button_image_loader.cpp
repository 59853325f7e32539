#include "services/button_image_loader.h"

#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/json_record.h"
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

void ButtonImageLoader::LoadButtonData() { StartTask(DownloadJSON()); }

engine::Task ButtonImageLoader::DownloadJSON() {
  engine::HttpRequest request = runtime().http().GetText(jsonURL);
  co_await request;
  if (!request.succeeded()) {
    engine::LogWarning("Failed to download JSON: {}", request.error());
    co_return;
  }
  ButtonData data;
  std::string error;
  if (!engine::JsonRecord::Read(request.text(), data, error)) {
    engine::LogWarning("Failed to read the promotion JSON: {}", error);
    co_return;
  }
  buttonLink = data.buttonLink;
  request.Dispose();
  StartTask(DownloadImage(data.buttonImageURL));
}

engine::Task ButtonImageLoader::DownloadImage(std::string imageURL) {
  engine::HttpRequest request = runtime().http().GetPicture(imageURL);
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

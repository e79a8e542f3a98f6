#pragma once
/// The one way the game opens a web address (store page, web forms, remote redirects). Only
/// absolute http:// and https:// addresses with a host are opened; anything else (file:,
/// javascript:, intent:, relative paths, empty text) is refused with a warning, because these
/// addresses can come from remote configuration.
///
/// Every request is traced as {"type": "url", "url": ..., "opened": bool}. Only a windowed run
/// hands an address to the system's browser; headless runs and tests record the request and stop
/// there.
#include <functional>
#include <string>

namespace Engine::UrlOpener {

/// True for an address this opener accepts.
bool IsAllowed(const std::string& url);
/// Opens `url` when it is allowed; returns whether it was accepted.
bool Open(const std::string& url);

/// Sees every request with the verdict (tests, the debug overlay).
using Observer = std::function<void(const std::string& url, bool opened)>;
void SetObserver(Observer observer);

}  // namespace Engine::UrlOpener

/*
 * Puts together the set of services a session runs on, once for headless runs and once for the
 * window. Each service is owned by the Platform through a base pointer; where its concrete type is
 * needed later, a raw pointer is taken before ownership moves.
 */
#include "main/platforms.h"

#include "platform/file_store.h"
#include "platform/forced_network.h"
#include "platform/recording_sound.h"
#include "platform/recording_system.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_system.h"
#include "platform/system_network.h"
#include "platform/xdg_link_service.h"

namespace latchkey {

Platform headlessPlatform(const SessionOptions& o, DebugLog& log, RecordingLinks*& links) {
  Platform p;
  p.stores = std::make_unique<FileStoreService>(o.dataDir, log);
  p.sound = std::make_unique<RecordingSound>();
  auto l = std::make_unique<RecordingLinks>();
  // Valid only while the returned Platform, or the session it is moved into, keeps the recorder.
  links = l.get();
  p.links = std::move(l);
  // Only "off" starts without a network; "auto" counts as on here.
  auto net = std::make_unique<ForcedNetwork>(o.net != "off");
  p.forcedNetwork = net.get();
  p.network = std::move(net);
  p.system = std::make_unique<RecordingSystem>();
  return p;
}

Platform windowPlatform(const SessionOptions& o, DebugLog& log) {
  Platform p;
  p.stores = std::make_unique<FileStoreService>(o.dataDir, log);
  auto sound = std::make_unique<SdlSound>(o.assets, log);
  SdlSound* rawSound = sound.get();
  p.sound = std::move(sound);
  // The audio device waits for the first frame: the window comes first.
  p.shown = [rawSound] { rawSound->openDevice(); };
  auto links = std::make_unique<XdgLinkService>(log, "xdg-open", o.assets / "hints");
  XdgLinkService* rawLinks = links.get();
  p.links = std::move(links);
  // Stays null when the network is forced, and poll then skips it.
  SystemNetwork* rawNet = nullptr;
  if (o.net == "auto") {
    auto net = std::make_unique<SystemNetwork>(log);
    rawNet = net.get();
    p.network = std::move(net);
  } else {
    auto net = std::make_unique<ForcedNetwork>(o.net == "on");
    p.forcedNetwork = net.get();
    p.network = std::move(net);
  }
  p.system = std::make_unique<SdlSystem>();
  // The raw pointers survive a move of the Platform, since that moves the owning pointers and not
  // the services.
  p.poll = [rawLinks, rawNet] {
    rawLinks->poll();
    if (rawNet) rawNet->poll();
  };
  return p;
}

}  // namespace latchkey

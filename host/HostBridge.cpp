/*
 * Turns each named game call into an OutboundCall, a method name with its JNI signature and one
 * argument, and hands it to the bridge installed at that moment. The named functions go through
 * the send helper for their argument type, then bridge(), then the virtual send(). A DesktopBridge
 * is made on first use, so calls work before setBridge() has run.
 */
#include "HostBridge.h"

#include "Log.h"

namespace host {

namespace {
std::unique_ptr<Bridge> g_bridge;

void sendInt(const char* method, int arg) { bridge().send({method, "(I)V", arg, {}}); }
void sendVoid(const char* method) { bridge().send({method, "()V", 0, {}}); }
void sendText(const char* method, const std::string& text) {
    bridge().send({method, "(Ljava/lang/String;)V", 0, text});
}
}  // namespace

std::string OutboundCall::describe() const {
    if (signature == "(I)V") return method + "(" + std::to_string(intArg) + ")";
    if (signature == "()V") return method + "()";
    return method + "(" + textArg + ")";
}

Bridge& bridge() {
    if (!g_bridge) g_bridge = std::make_unique<DesktopBridge>();
    return *g_bridge;
}

// Destroys the previous bridge, so nothing got from bridge() or desktopBridge() may be kept across
// this. After a null argument the next bridge() makes a DesktopBridge.
void setBridge(std::unique_ptr<Bridge> b) { g_bridge = std::move(b); }
void resetBridge() { g_bridge = std::make_unique<DesktopBridge>(); }

void DesktopBridge::send(const OutboundCall& call) {
    calls_.push_back(call);
    engine::log("host: %s", call.describe().c_str());
}

DesktopBridge* desktopBridge() { return dynamic_cast<DesktopBridge*>(&bridge()); }

void buyshop(int pack) { sendInt("buyshop", pack); }
void buyguan() { sendVoid("buyguan"); }
void ShowAd(int provider) { sendInt("ShowAd", provider); }
void ShowBanner(int provider) { sendInt("ShowBanner", provider); }
void HideBanner(int provider) { sendInt("HideBanner", provider); }
void ShowWall(int wall) { sendInt("ShowWall", wall); }
void OpenAndroidMore() { sendVoid("OpenAndroidMore"); }
void UmengClick(const std::string& event) { sendText("UmengClick", event); }
void SetBackData(const std::string& digest) { sendText("SetBackData", digest); }

}  // namespace host

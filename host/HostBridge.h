#pragma once
// Outbound calls to the phone host: static methods of the host class with fixed names and
// signatures. The game sends them through here only; which host receives them is set at start
// (the desktop stand-in by default, the JNI binding on the phone).
#include <memory>
#include <string>
#include <vector>

namespace host {

inline constexpr const char* kHostClass = "kbx/lumenCH/SMSTest";

struct OutboundCall {
    std::string method;
    std::string signature;  // "(I)V", "()V" or "(Ljava/lang/String;)V"
    int intArg = 0;
    std::string textArg;
    std::string describe() const;  // "ShowAd(1)", "UmengClick(home_save)"
};

class Bridge {
public:
    virtual ~Bridge() = default;
    virtual void send(const OutboundCall& call) = 0;
};

Bridge& bridge();
void setBridge(std::unique_ptr<Bridge> b);
void resetBridge();  // back to the desktop stand-in

// The desktop stand-in: every call goes to the log (and so to the runner's trace) as
// "host: <call>", and is remembered for tests.
class DesktopBridge : public Bridge {
public:
    void send(const OutboundCall& call) override;
    const std::vector<OutboundCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<OutboundCall> calls_;
};
DesktopBridge* desktopBridge();  // the stand-in when it is the current bridge, else null

// The calls, by name.
void buyshop(int pack);
void buyguan();
void ShowAd(int provider);
void ShowBanner(int provider);
void HideBanner(int provider);
void ShowWall(int wall);
void OpenAndroidMore();
void UmengClick(const std::string& event);
void SetBackData(const std::string& digest);

}  // namespace host

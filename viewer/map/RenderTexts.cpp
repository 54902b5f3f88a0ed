// What a drawing tells the user beside the map: the map window's caption, and the tail of the
// error box of a drawing that failed.
#include "viewer/map/RenderStages.h"

#include "common/Ui.h"
#include "runtime/RuntimeError.h"
#include "viewer/map/SharedState.h"

#include <new>
#include <stdexcept>

namespace {

constexpr const char* kCrLf = "\r\n";

// The caption setter installed through setMapCaptionSink; until one is installed, SetMapCaption
// only records the text.
std::function<void(const std::string&)> gCaptionSink;
std::string gLastCaption;
// Registered at start-up so that ResetSharedState drops both the sink and the recorded caption,
// and no caption carries into the next start-up in the same process.
[[maybe_unused]] const bool kResetRegistered = RegisterSharedStateReset([] {
    gCaptionSink = {};
    gLastCaption.clear();
});

} // namespace

// ---- Caption
// -----------------------------------------------------------------------------------------

void SetMapCaption(const std::string& text) {
    gLastCaption = text;
    if (gCaptionSink) gCaptionSink(text);
}

void EndMapCaptionNote() {
    // An empty recorded caption means no note stands, so the sink is not called and the pointer's
    // caption stays.
    if (gLastCaption.empty()) return;
    gLastCaption.clear();
    if (gCaptionSink) gCaptionSink("");
}

std::function<void(const std::string&)>
setMapCaptionSink(std::function<void(const std::string&)> f) {
    // The previous sink is handed back so the caller can reinstall it.
    auto old = std::move(gCaptionSink);
    gCaptionSink = std::move(f);
    return old;
}

const std::string& LastMapCaption() {
    return gLastCaption;
}

// ---- Error tails
// -------------------------------------------------------------------------------------

int ErrorNumberOf(const std::exception& e) {
    if (auto* r = dynamic_cast<const RuntimeError*>(&e)) return r->number();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;
    // std::out_of_range gets the subscript number; any other exception falls through to
    // err::InvalidCall.
    if (dynamic_cast<const std::out_of_range*>(&e)) return err::Subscript;
    return err::InvalidCall;
}

std::string ErrorDescriptionOf(const std::exception& e) {
    // Other exceptions take the runtime's text for their number.
    if (auto* r = dynamic_cast<const RuntimeError*>(&e)) return r->description();
    return ErrorText(ErrorNumberOf(e));
}

std::string ErrorTailText(const std::exception& e) {
    // For example, a std::bad_alloc gives "Error(7):", two CRLFs, then the quoted text of error 7.
    return "Error(" + std::to_string(ErrorNumberOf(e)) + "):" + kCrLf + kCrLf + "\"" +
           ErrorDescriptionOf(e) + "\"";
}

void ShowErrorTail(RenderContext& rc, const std::string& text, const std::string& title) {
    // The pointer goes back to the default before the modal box waits for the user.
    EndRender(rc);
    ui().MsgBox(text, kOkOnly, title.empty() ? std::string(kProgramTitle) : title);
}

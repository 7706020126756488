/*
 * Connects the screen's buttons to operations on the save folder and prints their reports in one
 * text view. wire() does its work once, from awake or on_enable, whichever comes first, and
 * on_enable then starts a new log. The button handlers clear that log before writing to it. A
 * logger given to watch() replaces the whole view with its own lines at each message, so the
 * screen's log and a cloud log can take turns in it. The input actions follow the screen: on when
 * enabled, off when disabled, released when destroyed.
 */
#include "menus/Screen_CloudSave.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/SaveSystem.h"
#include "interface/kit/ButtonClicks.h"
#include "menus/TitleScreenLogic.h"
#include "presentation/SoundManager.h"
#include "services/CloudSaves.h"
#include "services/MyLogger.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_CloudSave);

namespace fs = std::filesystem;

namespace {

std::string counted(const std::string& text, int n) { return text + " (" + std::to_string(n) + ")"; }

// The local time as "18:05".
std::string short_time() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's own struct, where localtime would return a shared static one.
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M", &tm);
    return buf;
}

}  // namespace

void Screen_CloudSave::describe(eng::Fields<Screen_CloudSave>&) {}

Screen_CloudSave::Screen_CloudSave() = default;
// Copies only the base. The text reference, log, wired_ flag and actions start out fresh, so the
// copy looks up its own children and wires its own buttons.
Screen_CloudSave::Screen_CloudSave(const Screen_CloudSave& o) : ComponentOf(o) {}
Screen_CloudSave::~Screen_CloudSave() = default;

void Screen_CloudSave::awake() { wire(); }

void Screen_CloudSave::wire() {
    // A second pass would connect the buttons again and replace the actions, so the later of awake
    // and on_enable returns here.
    if (wired_) return;
    wired_ = true;
    eng::GameObject& me = game_object();
    eng::GameObject* infos = ExtensionMethods::FindChildByNameRecursive(&me, "Infos");
    infos_text = infos ? infos->get_component<eng::ui::Text>() : nullptr;
    if (!infos_text) eng::log_error(me.name() + ": no text \"Infos\"");

    struct Wire {
        const char* name;
        void (Screen_CloudSave::*fn)();
    };
    static const Wire wires[] = {
        {"xUploadCloud", &Screen_CloudSave::onSaveCloudSelected},
        {"xDownloadCloud", &Screen_CloudSave::onDownloadCloudSelected},
        {"xDeleteCloud", &Screen_CloudSave::onDeleteCloudSelected},
        {"xDeleteLocal", &Screen_CloudSave::onDeleteLocalSelected},
        {"xCreateLocal", &Screen_CloudSave::onCreateLocalSelected},
        {"Back Button", &Screen_CloudSave::onBack},
    };
    // The cancel handler captures this handle instead of the raw pointer, so it can tell when the
    // screen has been destroyed.
    eng::Ref<Screen_CloudSave> self(this);
    for (const Wire& w : wires) {
        // A missing button is logged and the remaining ones are still wired.
        if (!ButtonClicks::Call(ExtensionMethods::FindChildByNameRecursive(&me, w.name), *this, w.fn))
            eng::log_error(me.name() + ": no button \"" + w.name + "\"");
    }
    // Made switched off, because on_enable is what turns the actions on.
    actions_.Create(false);
    actions_.OnCancel([self] {
        if (Screen_CloudSave* s = self.get(); s && s->game_object().active_in_hierarchy()) {
            SoundManager::PlayBack();
            s->onBack();
        }
    });
}

void Screen_CloudSave::on_enable() {
    wire();
    // Dropping the old log makes the log() call below create a new one and watch it.
    mLog.reset();
    log();
    // A new log has sent no message yet, so the lines of the previous opening would otherwise stay
    // in view.
    if (eng::ui::Text* t = infos_text.get()) t->set_text("");
    actions_.Enable();
}

void Screen_CloudSave::on_disable() { actions_.Disable(); }

void Screen_CloudSave::on_destroy() { actions_.Release(); }

MyLogger& Screen_CloudSave::log() {
    // Creating and watching go together, so a new log is subscribed to exactly once.
    if (!mLog) {
        mLog = std::make_shared<MyLogger>();
        watch(*mLog);
    }
    return *mLog;
}

// The subscription holds a handle to the screen, so a logger that outlives it finds null and does
// nothing.
void Screen_CloudSave::watch(MyLogger& log) {
    eng::Ref<Screen_CloudSave> self(this);
    log.MessageLogged.subscribe([self](const std::deque<std::string>& lines) {
        if (Screen_CloudSave* s = self.get()) s->NetLog_MessageLogged(lines);
    });
}

void Screen_CloudSave::Show() {
    game_object().set_active(true);
    GameObjectExtensions::Select(game_object(), "xUploadCloud");
}

void Screen_CloudSave::NetLog_MessageLogged(const std::deque<std::string>& lines) {
    eng::ui::Text* t = infos_text.get();
    if (!t) return;
    std::string text;
    // Walks the lines from the back and adds a line break only where one is missing: "a\n"
    // followed by "b" is shown as "b", then "a".
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // Each line ends with its own line break.
        text += *it;
        if (it->empty() || it->back() != '\n') text += '\n';
    }
    t->set_text(std::move(text));
}

int Screen_CloudSave::CountFiles() { return static_cast<int>(CloudSaves::TopLevelFiles(SaveSystem::folder()).size()); }

void Screen_CloudSave::onSaveCloudSelected() {
    log().Clear();
    log().Log(counted("Saving to Cloud, number of files:", CountFiles()));
    auto cloud = CloudSaves::Create(ServiceWrapper::GameService, SaveSystem::folder());
    // Watched before Upload, so that lines logged while it starts also reach the view.
    watch(cloud->mLog);
    cloud->Upload();
}

void Screen_CloudSave::onDownloadCloudSelected() {
    log().Clear();
    log().Log(counted("Downloading from Cloud, local number of files:", CountFiles()));
    auto cloud = CloudSaves::Create(ServiceWrapper::GameService, SaveSystem::folder());
    watch(cloud->mLog);
    try {
        cloud->Load();
    } catch (const std::exception& e) {
        // Goes to the screen's own log, whose message then replaces the cloud log's lines in the
        // view.
        log().Log(std::string("Download not started: ") + e.what());
    }
}

void Screen_CloudSave::onDeleteCloudSelected() {
    log().Clear();
    log().Log("Deleting Cloud files");
}

void Screen_CloudSave::onDeleteLocalSelected() {
    log().Clear();
    // A save in flight lands first, or its file would come back after the delete.
    SaveSystem::WaitForSaves();
    const std::string folder = SaveSystem::folder();
    int deleted = 0;
    for (const std::string& name : CloudSaves::TopLevelFiles(folder)) {
        std::error_code ec;
        // fs::remove returns false without an error when the file is already gone, so such a file
        // is neither counted nor reported.
        if (fs::remove(fs::path(folder) / name, ec)) ++deleted;
        else if (ec) log().Log("Could not delete " + name + ": " + ec.message());
    }
    log().Log(counted("Local Files Deleted", deleted));
}

void Screen_CloudSave::onCreateLocalSelected() {
    log().Clear();
    const fs::path folder = SaveSystem::folder();
    // Taken once before the loop, so all three files carry the same time.
    const std::string now = short_time();
    for (const char* letter : {"A", "B", "C"}) {
        const std::string name = std::string("TestFile") + letter + ".txt";
        // The names are fixed and the contents truncated, so pressing the button again rewrites
        // the same three files and adds no more.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << "This is Test File " << letter << " contents... Time of writing " << now;
        // Closed before the check, because buffered text may fail to be written only at this
        // point. The check also catches a file that could not be opened.
        out.close();
        if (!out) log().Log("Could not write " + name);
    }
    // Counts the whole folder, not just the files written here: with two others present and all
    // three written, it shows 5.
    log().Log(counted("Local Files Created, current file count:", CountFiles()));
}

void Screen_CloudSave::onBack() {
    log().Clear();
    game_object().set_active(false);
    if (TitleScreenLogic* title = game_object().get_component_in_parent<TitleScreenLogic>())
        title->TransitionMainScreenIn("Play Button");
    else
        eng::log_error(game_object().name() + ": no title screen above it");
}

}  // namespace vexlo

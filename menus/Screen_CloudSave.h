#pragma once
// A developer screen of the title (debug mode only) for trying the cloud copies of the
// data folder by hand: upload its files to the game service's saved games, download
// them back, delete the local files, write three small test files, and read a log of
// what happened. Only the data folder's top-level files count.
//
// Each opening starts a new, empty log; an upload or a download shows the lines of its
// own cloud log as they come, and the view shows whichever log reported last.
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "menus/MenuActions.h"

namespace eng::ui {
class Text;
}

namespace vexlo {

class MyLogger;

class Screen_CloudSave : public eng::ComponentOf<Screen_CloudSave> {
public:
    static constexpr const char* TypeName = "Screen_CloudSave";
    static void describe(eng::Fields<Screen_CloudSave>& f);

    // The log view, "Infos".
    eng::Ref<eng::ui::Text> infos_text;
    // The screen's own log, new at each opening.
    std::shared_ptr<MyLogger> mLog;

    Screen_CloudSave();
    Screen_CloudSave(const Screen_CloudSave& o);
    ~Screen_CloudSave() override;

    // Opens the screen (the title has hidden its menu).
    void Show();

    void onSaveCloudSelected();
    void onDownloadCloudSelected();
    void onDeleteCloudSelected();
    void onDeleteLocalSelected();
    void onCreateLocalSelected();
    void onBack();

    // Shows a log's lines, newest first.
    void NetLog_MessageLogged(const std::deque<std::string>& lines);
    // The data folder's top-level files.
    static int CountFiles();

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    void wire();
    void watch(MyLogger& log);
    MyLogger& log();

    bool wired_ = false;
    MenuActions actions_;
};

}  // namespace vexlo

#pragma once
// Language packs and the texts every screen shows.
//
//   label->SetText(rb::Text("back"));                       // current pack, else English, else the key
//   rb::TextFormat("killcampaign", 20)                      // "{0}" replaced
//   lang::OnChanged().Add([](int language) { ... });        // after a new pack is loaded
//
// Screens with fixed captions keep them in one of the *MultiLanguage components below; the scene
// builder binds each caption name to its label:
//
//   auto* captions = canvas->AddComponent<MenuNewMultiLanguage>();
//   captions->Bind("txtSound", soundLabel);
//   captions->Add(extraLabel, "help", MultiLanguage::Form::Bold);   // a caption of the screen's own
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "progress/ContentReader.h"

namespace rb {

class UiLabel;
class UiButton;

// The text of a key in the current language. A key the pack lacks gives the English text, and one
// no pack has gives the key itself; either is logged once per language and key. Keys are matched
// without regard to case ("useHero" finds "usehero").
std::string Text(const std::string& key);
// Text(key) with every "{0}" replaced by the value.
std::string TextFormat(const std::string& key, const std::string& value);
std::string TextFormat(const std::string& key, int value);

namespace lang {

inline constexpr int kEnglish = 0;
inline constexpr int kRussian = 1;
inline constexpr int kVietnamese = 2;
inline constexpr int kCount = 3;

// "langEnglish", "langRussian", "langVietnamese"; nullptr for any other index.
const char* PackName(int langid);
// Where the pack is read from: <content>/lang/<name>.json, or <content>/<name>.json when only that
// older place holds it.
std::string PackPath(int langid);

// Reads a pack's text into out: one JSON object of key to text, keys folded to lower case. Members
// that are not texts are left out and reported; false (out untouched) when nothing usable is there.
bool ParsePack(std::string_view text, nlohmann::json& out, ContentIssues& issues);

// Makes pack langid the current one. A missing, empty or broken pack keeps the texts loaded before
// (English when none were); false then. Raises OnChanged after a pack was loaded.
bool Load(int langid);
bool Tried();                      // a load was attempted this run
int Current();                     // the index of the loaded pack; -1 when none is
const nlohmann::json& Document();  // the loaded pack; an empty object when none is
// Raised with the new pack's index after every successful Load.
Event<int>& OnChanged();
// Calls owner->fn after every language change for as long as owner lives; the id is for
// OnChanged().Remove when the owner goes.
template <class T>
int ListenWhileAlive(T* owner, void (T::*fn)()) {
    Ref<T> self = owner;
    return OnChanged().Add([self, fn](int) {
        if (T* o = self.get()) (o->*fn)();
    });
}
// Forgets every loaded pack and logged key (tests start each case from nothing).
void Reset();

// Replaces every "{0}" of pattern.
std::string Format(std::string pattern, std::string_view value);
// The index step places after index, wrapping within count entries (count < 1 gives 0).
int Cycle(int index, int step, int count);
// The match screen's caption form: the whole text lower-cased, its first letter upper-cased
// ("gAME pAUSED" → "Game paused"), for Latin, Vietnamese and Cyrillic letters alike. Leading markup
// tags are kept as they are and skipped when finding the first letter.
std::string Txtshow(std::string_view text);

// Every key a screen shows, in the order of the English pack.
std::span<const char* const> Keys();
// Checks the three packs in a content folder: each present and an object of texts, keys in lower
// case, every key of Keys() with a non-empty text, nothing English lacks, and the same "{0}" and
// bold markup as the English text.
std::vector<ContentIssue> CheckPacks(const std::string& contentDir);

}  // namespace lang

// The fixed captions of one screen, written at start and again whenever the language changes.
class MultiLanguage : public Component {
  public:
    // Plain: the text as the pack gives it. Bold: "[b]" before it. Caption: through lang::Txtshow.
    enum class Form { Plain, Bold, Caption };
    struct Entry {
        const char* field;  // the caption's name on the screen
        const char* key;
        Form form = Form::Plain;
        const char* suffix = "";
    };

    // Binds one of this screen's caption names to a label (a button's label for a button). False,
    // with a warning, for a name the screen does not have; an empty label is skipped.
    bool Bind(std::string_view field, UiLabel* label);
    bool Bind(std::string_view field, UiButton* button);
    // A caption the table does not list.
    void Add(UiLabel* label, std::string key, Form form = Form::Plain, std::string suffix = {});
    // Rewrites every caption from the current pack; raises onChanged afterwards.
    virtual void ChangeLanguage();
    Event<> onChanged;  // for what a screen shows beyond plain captions

    // The text a caption shows.
    static std::string CaptionText(const std::string& key, Form form, std::string_view suffix);
    virtual std::span<const Entry> Table() const { return {}; }
    size_t BoundCount() const { return captions_.size(); }

    void Start() override;
    void OnDestroy() override;
    // {"labels": {"txtBack": "Panel/Back"}, "captions": [{"label": "Title", "key": "help",
    //  "form": "bold", "suffix": ":"}]}; paths are below this object, resolved at start.
    void Configure(const nlohmann::json& j) override;

  protected:
    // A caption's text after the key's (the home screen's best score); the entry's suffix by default.
    virtual std::string Suffix(const Entry& e) const { return e.suffix; }

  private:
    struct Caption {
        Ref<UiLabel> label;
        std::string key;
        Form form = Form::Plain;
        std::string suffix;
        const Entry* entry = nullptr;
    };
    struct PathCaption {
        std::string path, field, key, suffix;
        Form form = Form::Plain;
    };
    void ResolvePaths();
    void Write(const Caption& c) const;

    std::vector<Caption> captions_;
    std::vector<PathCaption> paths_;
    int listener_ = 0;
};

// The home screen.
class MenuNewMultiLanguage : public MultiLanguage {
  public:
    std::span<const Entry> Table() const override;

  protected:
    std::string Suffix(const Entry& e) const override;
};

// The world and level menu.
class MenuMultiLanguage : public MultiLanguage {
  public:
    std::span<const Entry> Table() const override;
};

// The chapter level select; also starts the fighter-select music.
class SelectLvMultiLanguage : public MultiLanguage {
  public:
    std::span<const Entry> Table() const override;
    void Start() override;
    // Run before the captions are first set; the screen starts its music here.
    std::function<void()> onStart;
};

// The fighter select.
class SelectPlayerMultiLanguage : public MultiLanguage {
  public:
    std::span<const Entry> Table() const override;
};

// The match interface, and the endless kill banner's picture of its word.
class IngameMultiLanguage : public MultiLanguage {
  public:
    std::span<const Entry> Table() const override;
    void ChangeLanguage() override;
    // "Text/eng", "Text/rus", "Text/vn" for language 0, 1, 2; empty for any other.
    static std::string KillBannerAttachment(int language);
    // Shows an attachment in the banner's slot "Text"; set by the scene that has the banner.
    std::function<void(const std::string& attachment)> endlessKillSpine;
};

}  // namespace rb

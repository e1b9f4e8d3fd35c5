#pragma once
// The main window's configuration files (Open, Save, Save As, the reader and writer behind
// them, a copy opened from the history) and the changed-field baseline: which fields the
// user changed since the configuration was last read, written, opened or saved, the
// question before they are replaced, and the user's history of configurations.
#include "engine/ChannelGrid.h"
#include "files/ConfigFileData.h"
#include "forms/MainFormParts.h"

#include <optional>
#include <string>

namespace telim {

/// How the last save of the configuration file ended (Save, Save As, the link test's file).
enum class FileWrite { None, Written, Failed };

/// What the fields on screen are compared with to tell which ones the user changed: the
/// configuration last read, written, opened or saved (the defaults shown at start before
/// any of these).
enum class Baseline { Start, Read, Written, Opened, Saved };

class FilePresenter {
public:
    explicit FilePresenter(MainFormParts& parts) : parts_(parts) {}
    FilePresenter(const FilePresenter&) = delete;
    FilePresenter& operator=(const FilePresenter&) = delete;

    // ---- the active file ----------------------------------------------------------------
    const std::string& activeFileName() const { return activeFileName_; }
    /// The last save into a configuration file: Written once an attempt succeeded.
    FileWrite lastFileWrite() const { return fileWrite_; }
    void fileOpen();
    void fileSave() { writeConfigFile(); }
    void fileSaveAs();
    /// Opens the configuration file `path` as File > Open does, without its dialog (asks
    /// first about changed fields, as Open does); true when it was loaded.
    bool openFile(const std::string& path);
    /// Reads the configuration file `path` as Open does, but leaves the active file (the
    /// one Save writes) as it was: a copy, such as an entry of the history, to look at or
    /// to write to the modem. Asks first about changed fields; refused while the link
    /// test is on show. True when it was loaded.
    bool openCopyOf(const std::string& path);
    /// Reads the active configuration file into the form; true when it was loaded.
    bool readConfigFile();
    /// Reads `path` and makes it the active file; true when loaded. Without success the
    /// active file stays as it was.
    bool readAsActive(const std::string& path);
    /// Writes the form's configuration into the active file (three attempts); true when written.
    bool writeConfigFile();
    /// The link test's hand-overs: its own file becomes the active one for a while, and
    /// the file active before comes back.
    void useLinkTestFile(const std::string& path);
    void backToSavedFile() { activeFileName_ = savedFileName_; }
    /// The configuration the fields show, as Save would store it; nullopt (with the field's
    /// message shown, as Save shows it) when a field holds a value that cannot be stored.
    std::optional<ConfigFileData> onScreenConfiguration();

    // ---- fields changed since the baseline -------------------------------------------------
    Baseline baseline() const { return baseline_; }
    /// True when control (c, r) shows another value (text, or check mark) than at the
    /// baseline. Labels of the channels are never changed.
    bool fieldChanged(Ctl c, int r) const;
    /// The changed fields of the rows the sub-band uses (the active box of a channel, shown
    /// on both tabs, counts once).
    int changedFieldCount() const;
    /// "3 fields changed since Read" ("1 field ...", "... since Write", "since Open",
    /// "since Save", "since start-up"); "" when none has changed.
    std::string changedFieldsText() const;
    /// Takes what the fields show now as the baseline.
    void markBaseline(Baseline baseline);
    /// A write starts: what it sends becomes the baseline once the modem takes it.
    void noteWrittenValues();
    void markWritten();
    /// True when what is on screen may be replaced: nothing changed, the question is off,
    /// or the user saved the changes (and the save succeeded) or chose to discard them.
    bool mayReplaceChanges();
    /// Keeps the configuration of the table in the user's history (with keepHistory).
    void keepInUserHistory(const char* origin);
    /// At the program's end: keeps what is on screen in the history, as "unsaved at exit",
    /// when fields changed since the baseline (with keepHistory).
    void keepUnsavedChanges();

private:
    /// Open and Save As are refused while the modem is off outside the link test.
    bool fileGateOpen() const;
    /// Open's steps after its dialog: the extension, the caption, the reader.
    bool loadChosenFile(const std::string& path);
    void showActiveFileInCaption();

    MainFormParts& parts_;
    std::string activeFileName_;
    std::string savedFileName_;
    FileWrite fileWrite_ = FileWrite::None;
    using FieldValues = ChannelGrid::Rows;
    FieldValues baselineValues_{};
    FieldValues writtenValues_{}; // what the write under way sends, the baseline once accepted
    Baseline baseline_ = Baseline::Start;
};

} // namespace telim

/*
 * Drives the real main form through a headless view and a capturing link, so no modem is involved.
 * The steps are: load the form, open FILE through the view's openPath, enable the read/write
 * buttons as after "Turn ON", then press Write. It prints the single frame the link captured as
 * upper-case hexadecimal.
 */
#include "cli/FrameCommand.h"

#include "cli/CaptureLink.h"
#include "cli/HeadlessView.h"
#include "cli/Options.h"
#include "forms/MainForm.h"

#include <ostream>

namespace telim {

int FrameCommand::run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err) {
    Options opts(args, {}, {});
    if (!opts.error().empty() || opts.positional().size() != 1) {
        if (!opts.error().empty()) err << "telimctl frame: " << opts.error() << "\n";
        err << "usage: telimctl frame " << kUsage << "\n";
        return CommandDispatcher::kUsage;
    }
    const std::string& path = opts.positional()[0];
    HeadlessView view(err);
    MainForm form(view);
    CaptureLink link;
    form.exchanges().setLink(&link);
    form.load();
    view.openPath = path;
    form.runMenuItem(Item::open);
    // The open counts as failed when any message box appeared or when the active file is not the
    // requested path. ErrMsg1 carries the form's own error text.
    if (!view.boxes.empty() || form.files().activeFileName() != path) {
        if (view.boxes.empty()) err << path << ": not opened\n";
        if (!form.item(Item::ErrMsg1).caption.empty())
            err << form.item(Item::ErrMsg1).caption << "\n";
        return CommandDispatcher::kFailed;
    }
    // As after "Turn ON": the write buttons are enabled and the port is open.
    form.exchanges().enableReadWriteButtons();
    form.button(Item::WriteData);
    // Anything other than exactly one sent frame means Write did not produce a single frame, and
    // the form's error line is printed instead.
    if (link.sent.size() != 1) {
        err << form.item(Item::ErrMsg1).caption << "\n";
        return CommandDispatcher::kFailed;
    }
    out << hexUpper(link.sent[0]) << "\n";
    // A failed write to out turns success into kFailed.
    return out ? CommandDispatcher::kOk : CommandDispatcher::kFailed;
}

} // namespace telim

#pragma once
// The parts of the main window's presentation model, as each presenter reaches the
// others: the window it asks for boxes and dialogs, the settings, what the screen shows,
// and the presenters of the channel grid, the files, the exchanges and the link test.
// The main form owns them all and hands this table to each.
namespace telim {

class MainFormView;
struct FormSettings;
class ScreenState;
class ChannelGridPresenter;
class FilePresenter;
class ExchangePresenter;
class LinkTestPresenter;

struct MainFormParts {
    MainFormView& view;
    FormSettings& settings;
    ScreenState& screen;
    ChannelGridPresenter& channels;
    FilePresenter& files;
    ExchangePresenter& exchanges;
    LinkTestPresenter& linkTest;
};

} // namespace telim

// SPDX-License-Identifier: MIT
#include "app/main_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "app/application.h"
#include "app/author_links.h"
#include "app/clipboard_data.h"
#include "app/message_box.h"
#include "app/preference_form.h"
#include "app/radio_group.h"
#include "app/window_look.h"
#include "app/x11_clipboard.h"
#include "base/ascii.h"
#include "base/shown_name.h"
#include "base/text_buffer.h"
#include "base/text_file.h"
#include "convert/converter.h"
#include "convert/dropped_file.h"
#include "convert/language_choice.h"
#include "convert/theme.h"
#include "highlight/highlighter.h"
#include "settings/settings_file.h"

namespace quillmar {

namespace {

// Runs its action when the scope ends, also when an error leaves it.
template <typename Action>
class TScopeExit {
 public:
  explicit TScopeExit(Action action) : FAction(std::move(action)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Action FAction;
};

// The designed window, in pixels. The controls keep these places relative to
// one another and at least these sizes; where the style and the font need more
// room, the rows and columns grow, and the window with them.
// Keeps the keyboard focus on a button that is greyed while it works: Qt would
// hand the focus on to the next control, where the next keystroke would land.
class TFocusKeeper {
 public:
  explicit TFocusKeeper(QWidget* widget)
      : FWidget(widget), FHad(widget->window()->focusWidget() == widget) {
    if (FHad)
      widget->clearFocus();
  }
  ~TFocusKeeper() {
    if (FHad && FWidget && FWidget->isEnabled())
      FWidget->setFocus(Qt::OtherFocusReason);
  }
  TFocusKeeper(const TFocusKeeper&) = delete;
  TFocusKeeper& operator=(const TFocusKeeper&) = delete;

 private:
  QPointer<QWidget> FWidget;
  bool FHad;
};

struct TRadioGroupRow {
  const char* Name;
  const char* Caption;
  TRadioChoice TMainChoices::*Choice;
  QRect Rect;
  int Row, Column, RowSpan;  // in the grid of groups
};

const TRadioGroupRow kRadioGroups[] = {
    {"InputRadioGroup", "Input from", &TMainChoices::Input, {8, 0, 169, 33}, 0, 0, 1},
    {"OutputRadioGroup", "Output to", &TMainChoices::Output, {8, 40, 169, 33}, 1, 0, 1},
    {"HTMLRadioGroup", "HTML version", &TMainChoices::Html, {184, 0, 169, 73}, 0, 1, 2},
    {"FormatRadioGroup", "Input language", &TMainChoices::Language, {8, 80, 169, 33}, 2, 0, 1},
};

// Both below the HTML version, at the bottom of the last row.
const QRect kCodeOnlyCheckBox{184, 96, 73, 17};
const QRect kExecButton{278, 88, 75, 25};
constexpr int kClientWidth = 363;
constexpr int kStatusBarTop = 120;
constexpr int kStatusBarHeight = 17;
constexpr int kGap = 7;  // between the groups, and below the last row
// The list of other languages shows about this many characters, and its
// drop-down as many as its longest name needs.
constexpr int kOtherLanguageLength = 10;

struct TMenuItemRow {
  const char* Name;
  const char* Caption;
  void (TMainForm::*Handler)();
  const char* Shortcut = nullptr;  // shown beside the caption
};

struct TMenuRow {
  const char* Name;
  const char* Caption;
  std::vector<TMenuItemRow> Items;
};

const TMenuRow kMenus[] = {
    {"FileMenu",
     "&File",
     {{"OpenMenu", "&Open...", &TMainForm::OpenMenuClick, "Ctrl+O"},
      {"QuitMenu", "&Quit", &TMainForm::QuitMenuClick, "Ctrl+Q"}}},
    {"ConfigMenu",
     "&Config",
     {{"PreferenceMenu", "&Preference...", &TMainForm::PreferenceMenuClick, "Ctrl+,"},
      // Checkable: Qt flips their marks itself; see BuildMenus.
      {"MoreCategoriesMenu", "&Mark more categories", nullptr},
      {"StayOnTopMenu", "&Stay on top", nullptr},
      {"LineNumbersMenu", "&Line numbers", nullptr, "Ctrl+L"},
      {"ConvertAllDroppedMenu", "Convert &all dropped files", nullptr}}},
    {"HelpMenu",
     "&Help",
     {{"AboutMenu", "&About...", &TMainForm::AboutMenuClick, "F1"},
      {"GoAuthorsWebpageMenu", "&Go author's web page...", &TMainForm::GoAuthorsWebpageMenuClick},
      {"MailMenu", "&Mail to author...", &TMainForm::MailMenuClick}}},
};

std::filesystem::path PathOf(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString ToQString(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The dropped items that are local files, in their order.
std::vector<QString> LocalFiles(const QMimeData* data) {
  std::vector<QString> files;
  if (data && data->hasUrls())
    for (const QUrl& url : data->urls())
      if (url.isLocalFile())
        files.push_back(url.toLocalFile());
  return files;
}

char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point[0].unicode() < 0x80)
    return static_cast<char>(point[0].unicode());
  return '.';  // the size text is single-byte
}

// The data folders beside Qt's idea of the executable, and the desktop's,
// whose colour schemes the Theme menu lists.
TDataFolders WindowDataFolders() {
  const TUserFolders user = TUserFolders::FromEnvironment();
  TDataFolders folders = StandardDataFolders(PathOf(QCoreApplication::applicationDirPath()), user);
  folders.SetDesktopFolders(DesktopDataFolders(user, std::getenv("XDG_DATA_DIRS")));
  return folders;
}

struct TListedLanguage {
  std::string Id;
  std::string Caption;
};

// What the list of other languages offers after "by file name": every
// definition that is a language of its own and not one of the own scanners',
// by name, with its id beside a name that two of them share.
std::vector<TListedLanguage> ListedLanguages(const TDefinitionFiles& definitions) {
  std::vector<const TDefinitionFile*> files;
  for (const TDefinitionFile& file : definitions.All())
    if (!file.Hidden && !OwnLanguageOfDefinition(file.Id))
      files.push_back(&file);
  std::sort(files.begin(), files.end(), [](const TDefinitionFile* a, const TDefinitionFile* b) {
    const std::string left = LowerAscii(a->Name), right = LowerAscii(b->Name);
    return left != right ? left < right : a->Id < b->Id;
  });
  std::vector<TListedLanguage> listed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const bool shared = (i > 0 && EqualsNoCase(files[i - 1]->Name, files[i]->Name)) ||
                        (i + 1 < files.size() && EqualsNoCase(files[i + 1]->Name, files[i]->Name));
    listed.push_back(
        {files[i]->Id, shared ? files[i]->Name + " (" + files[i]->Id + ")" : files[i]->Name});
  }
  return listed;
}

const QString kByFileName = QStringLiteral("by file name");

}  // namespace

TMainForm::TMainForm()
    : TMainForm(SettingsFileLocation(PathOf(QCoreApplication::applicationFilePath()),
                                     TUserFolders::FromEnvironment()),
                WindowDataFolders()) {}

TMainForm::TMainForm(std::filesystem::path settings_file, TDataFolders data_folders,
                     const TDefinitionFiles& definitions)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                               Qt::WindowStaysOnTopHint),
      FDefinitions(&definitions) {
  setObjectName("MainForm");
  setWindowTitle("Quillmar");
  setFont(WindowFont());
  BuildControls();
  BuildMenus();
  FChoices.OnChange = [this] { RefreshControls(); };
  FormCreate(std::move(settings_file), std::move(data_folders));
}

TMainForm::~TMainForm() {
  FChoices.OnChange = nullptr;
  // A destructor must not throw: a settings file that cannot be written is
  // reported here, and the program ends as it would have.
  RunHandler(this, [this] { FormDestroy(); });
}

void TMainForm::FormCreate(std::filesystem::path settings_file, TDataFolders data_folders) {
  FPreferenceForm = new TPreferenceForm(this);
  FX11Clipboard = TX11Clipboard::OfThisDisplay();
  FIniFile = std::make_unique<TIniFile>(std::move(settings_file));
  LoadSettings(*FIniFile, FChoices, FPreferenceForm->Values());
  FPreferenceForm->ShowValues();
  RefreshControls();
  FDataFolders = std::move(data_folders);
  FillThemeMenu();
  setAcceptDrops(true);
  FBusy = false;
}

void TMainForm::FormDestroy() {
  TScopeExit release([this] {
    FIniFile.reset();
    delete FPreferenceForm;
    FPreferenceForm = nullptr;
  });
  SaveSettings(*FIniFile, FChoices, FPreferenceForm->Values());
}

void TMainForm::BuildControls() {
  auto* client = new QWidget(this);
  client->setMinimumSize(kClientWidth, kStatusBarTop);
  setCentralWidget(client);
  auto* grid = new QGridLayout(client);
  const QRect topLeft = kRadioGroups[0].Rect;
  const QRect right = kRadioGroups[2].Rect;  // the HTML version
  const TRadioGroupRow& last = kRadioGroups[std::size(kRadioGroups) - 1];
  grid->setContentsMargins(topLeft.left(), topLeft.top(), kClientWidth - (right.right() + 1),
                           kStatusBarTop - (last.Rect.bottom() + 1));
  grid->setSpacing(kGap);

  // "Other" needs the desktop's definitions, which a machine may lack.
  const bool definitions = DefinitionsSupported() && !FDefinitions->Empty();
  const QString lacking =
      ToQString("Other languages need the package " + std::string(kDefinitionsPackage));
  FChoices.Language.SetItemEnabled(TMainChoices::kOtherLanguage, definitions);
  for (const TRadioGroupRow& row : kRadioGroups) {
    auto* group = new TRadioGroup(row.Caption, FChoices.*row.Choice, client);
    group->setObjectName(row.Name);
    group->setMinimumSize(row.Rect.size());
    grid->addWidget(group, row.Row, row.Column, row.RowSpan, 1);
    FRadioGroups.push_back(group);
    if (row.Choice == &TMainChoices::Language && !definitions)
      group->Button(TMainChoices::kOtherLanguage)->setToolTip(lacking);
  }

  // Beside the language group, at the height of its "Other": the language
  // "Other" converts by, found by typing any part of its name.
  FOtherLanguageBox = new QComboBox(client);
  FOtherLanguageBox->setObjectName("OtherLanguageBox");
  FOtherLanguageBox->setAccessibleName("other language");
  FOtherLanguageBox->setEditable(true);
  FOtherLanguageBox->setInsertPolicy(QComboBox::NoInsert);
  FOtherLanguageBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FOtherLanguageBox->setMinimumContentsLength(kOtherLanguageLength);
  FOtherLanguageBox->addItem(kByFileName, QString());
  for (const TListedLanguage& language : ListedLanguages(*FDefinitions))
    FOtherLanguageBox->addItem(ToQString(language.Caption), ToQString(language.Id));
  FOtherLanguageBox->view()->setMinimumWidth(FOtherLanguageBox->view()->sizeHintForColumn(0) +
                                             style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  auto* completer = new QCompleter(FOtherLanguageBox->model(), FOtherLanguageBox);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->popup()->setFont(font());
  FOtherLanguageBox->setCompleter(completer);
  if (!definitions)
    FOtherLanguageBox->setToolTip(lacking);
  connect(FOtherLanguageBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0)
      FChoices.SetOtherLanguage(FOtherLanguageBox->itemData(index).toString().toStdString());
  });
  connect(FOtherLanguageBox->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { OtherLanguageEdited(); });
  FOtherLanguageLabel = new QLabel("O&ther:", client);
  FOtherLanguageLabel->setObjectName("OtherLanguageLabel");
  FOtherLanguageLabel->setBuddy(FOtherLanguageBox);

  FCodeOnlyCheckBox = new QCheckBox("code only", client);
  FCodeOnlyCheckBox->setObjectName("CodeOnlyCheckBox");
  FCodeOnlyCheckBox->setMinimumSize(kCodeOnlyCheckBox.size());
  connect(FCodeOnlyCheckBox, &QCheckBox::clicked, this,
          [this](bool ticked) { FChoices.SetCodeOnly(ticked); });

  FExecButton = new QPushButton("&OK", client);
  FExecButton->setObjectName("ExecButton");
  FExecButton->setMinimumSize(kExecButton.size());
  connect(FExecButton, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { ExecButtonClick(); }); });
  // The window starts with OK focused, and Enter presses it there as Space
  // does: a main window has no default button of its own to take Enter.
  FExecButton->setFocus(Qt::OtherFocusReason);
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* enter = new QShortcut(key, FExecButton, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, FExecButton, &QPushButton::animateClick);
  }

  auto* other = new QHBoxLayout;
  other->setSpacing(kGap);
  other->addWidget(FOtherLanguageLabel);
  other->addWidget(FOtherLanguageBox, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(kExecButton.left() - (kCodeOnlyCheckBox.right() + 1));
  bottom->addWidget(FCodeOnlyCheckBox, 0, Qt::AlignBottom);
  bottom->addStretch(1);
  bottom->addWidget(FExecButton, 0, Qt::AlignBottom);
  auto* column = new QVBoxLayout;
  column->setSpacing(kGap);
  column->addLayout(other);
  column->addStretch(1);
  column->addLayout(bottom);
  grid->addLayout(column, last.Row, 1);

  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  // A permanent label rather than the bar's message, which menu hovering clears.
  FStatusText = new QLabel(bar);
  FStatusText->setObjectName("StatusText");
  bar->addPermanentWidget(FStatusText, 1);
  // As tall as its text needs, and at least the designed height.
  bar->setMinimumHeight(std::max(kStatusBarHeight, bar->sizeHint().height()));

  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  for (const TMenuRow& row : kMenus) {
    QMenu* menu = bar->addMenu(row.Caption);
    menu->setObjectName(row.Name);
    menu->setFont(font());
    for (const TMenuItemRow& item : row.Items) {
      QAction* action = menu->addAction(item.Caption);
      action->setObjectName(item.Name);
      if (item.Shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(item.Shortcut)));
      if (item.Handler)
        connect(action, &QAction::triggered, this,
                [this, handler = item.Handler] { RunHandler(this, [&] { (this->*handler)(); }); });
    }
  }
  FMoreCategoriesMenu = bar->findChild<QAction*>("MoreCategoriesMenu");
  FMoreCategoriesMenu->setCheckable(true);
  connect(FMoreCategoriesMenu, &QAction::triggered, this,
          [this](bool checked) { FChoices.SetMoreCategories(checked); });

  // The themes are looked up each time the menu opens, so one that the user
  // has just put in a themes folder is there.
  QMenu* config = bar->findChild<QMenu*>("ConfigMenu");
  FThemeMenu = new QMenu("&Theme", config);
  FThemeMenu->setObjectName("ThemeMenu");
  FThemeMenu->setFont(font());
  config->insertMenu(FMoreCategoriesMenu, FThemeMenu);
  connect(FThemeMenu, &QMenu::aboutToShow, this, [this] { FillThemeMenu(); });

  FStayOnTopMenu = bar->findChild<QAction*>("StayOnTopMenu");
  FStayOnTopMenu->setCheckable(true);
  FStayOnTopMenu->setChecked(true);
  connect(FStayOnTopMenu, &QAction::triggered, this, [this] { ApplyStayOnTop(); });
  FConvertAllDroppedMenu = bar->findChild<QAction*>("ConvertAllDroppedMenu");
  FConvertAllDroppedMenu->setCheckable(true);
  connect(FConvertAllDroppedMenu, &QAction::triggered, this,
          [this](bool checked) { FChoices.SetConvertAllDropped(checked); });
  FLineNumbersMenu = bar->findChild<QAction*>("LineNumbersMenu");
  FLineNumbersMenu->setCheckable(true);
  connect(FLineNumbersMenu, &QAction::triggered, this,
          [this](bool checked) { FChoices.SetLineNumbers(checked); });
}

void TMainForm::FillThemeMenu() {
  FThemeMenu->clear();
  const std::vector<TTheme> themes = FindThemes(FDataFolders);
  for (const TTheme& theme : themes) {
    QAction* action = FThemeMenu->addAction(ToQString(theme.Title));
    action->setObjectName(ToQString("Theme_" + theme.Name));
    // Ticked when its colours are those set; clicked, it is set (and stays ticked).
    action->setCheckable(true);
    action->setChecked(ThemeInForce(theme, FPreferenceForm->Values()));
    connect(action, &QAction::triggered, this,
            [this, name = theme.Name] { RunHandler(this, [&] { ThemeMenuClick(name); }); });
  }
  if (themes.empty())
    FThemeMenu->addAction("(no themes found)")->setEnabled(false);
}

void TMainForm::ThemeMenuClick(const std::string& name) {
  ApplyTheme(FindTheme(FDataFolders, name), FPreferenceForm->Values());
  FPreferenceForm->ShowValues();
}

void TMainForm::RefreshControls() {
  for (TRadioGroup* group : FRadioGroups)
    group->Refresh();
  ShowOtherLanguage();
  FMoreCategoriesMenu->setChecked(FChoices.MoreCategories());
  FCodeOnlyCheckBox->setChecked(FChoices.CodeOnly());
  FExecButton->setEnabled(FChoices.ExecEnabled());
  FLineNumbersMenu->setChecked(FChoices.LineNumbers());
  FConvertAllDroppedMenu->setChecked(FChoices.ConvertAllDropped());
}

void TMainForm::ShowOtherLanguage() {
  const QString id = QString::fromStdString(FChoices.OtherLanguage());
  int index = FOtherLanguageBox->findData(id);
  if (index < 0) {
    // A definition the list does not offer (one no longer installed, one
    // written into the settings by hand) stays the choice, by what it is.
    FOtherLanguageBox->addItem(
        ToQString(LanguageCaption({TLanguage::Other, FChoices.OtherLanguage()}, *FDefinitions)),
        id);
    index = FOtherLanguageBox->count() - 1;
  }
  if (FOtherLanguageBox->currentIndex() != index)
    FOtherLanguageBox->setCurrentIndex(index);
  const bool other = FChoices.Language.ItemIndex() == TMainChoices::kOtherLanguage &&
                     FChoices.Language.ItemEnabled(TMainChoices::kOtherLanguage) &&
                     FChoices.Language.Enabled();
  FOtherLanguageBox->setEnabled(other);
  FOtherLanguageLabel->setEnabled(other);
}

void TMainForm::OtherLanguageEdited() {
  // A pick from the completer's list comes after this and chooses itself.
  if (FOtherLanguageBox->completer()->popup()->isVisible())
    return;
  const int named =
      FOtherLanguageBox->findText(FOtherLanguageBox->currentText(), Qt::MatchFixedString);
  if (named >= 0)
    FOtherLanguageBox->setCurrentIndex(named);
  FOtherLanguageBox->setEditText(FOtherLanguageBox->itemText(FOtherLanguageBox->currentIndex()));
}

QString TMainForm::StatusText() const {
  return FStatusText->text();
}

bool TMainForm::StaysOnTop() const {
  return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMainForm::ExecButtonClick() {
  if (FBusy)
    return;
  // Declared first, so that it looks at the button after it is restored.
  TFocusKeeper focus(FExecButton);
  FBusy = true;
  FChoices.SetExecEnabled(false);
  // By the input choice's rule, not back to true: the conversion lets window
  // messages through, and a click on "D&&D" then must keep the button greyed.
  TScopeExit ready([this] {
    FChoices.SetExecEnabled(FChoices.Input.ItemIndex() == 0);
    FBusy = false;
  });
  if (FX11Clipboard) {
    if (std::optional<QByteArray> text = FX11Clipboard->ReadText()) {
      ConvertToClipboard(std::move(*text));
      return;
    }
  }
  // Not on X, or a text the clipboard holds in another encoding.
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData();
  if (!data || !data->hasText())
    return;
  ConvertToClipboard(ClipboardSourceBytes(*data));
}

namespace {

// Memory that runs out names the file it ran out on, as the other errors do.
template <typename Handler>
void NamingTheFile(const std::filesystem::path& path, Handler&& handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(QuotedName(path) + ": out of memory");
  }
}

}  // namespace

void TMainForm::WMDropFiles(const std::filesystem::path& path) {
  if (FBusy)
    return;
  FBusy = true;
  TScopeExit ready([this] { FBusy = false; });
  try {
    // Refused before it is converted: a file whose result would replace it.
    if (FChoices.Output.ItemIndex() != 0)
      CheckedPathBeside(path);
    // A pipe or a device would hold the window, and its result would go into /dev.
    std::string text = LoadSourceFile(path, TSourceEncoding::Detect, TFileKinds::RegularOnly);
    if (FChoices.Output.ItemIndex() == 0) {
      ConvertToClipboard(std::move(text), path.filename().string());
      return;
    }
    TTextBuffer result(static_cast<std::size_t>(BlockRoom(text.size())));
    Convert(std::string_view(text), Choices(text, path.filename().string()),
            FPreferenceForm->Values(), *this, result);
    SaveBeside(path, result.View());
    // Where it went, after the finish text.
    ShowStatus(FStatusText->text().toStdString() + " > " + PathBeside(path).filename().string());
  } catch (...) {
    // A conversion that failed or was refused does not read as finished.
    ShowStatus({});
    throw;
  }
}

void TMainForm::OpenFiles(const std::vector<std::filesystem::path>& paths) {
  for (const std::filesystem::path& path : paths)
    RunHandler(this, [&] { NamingTheFile(path, [&] { WMDropFiles(path); }); });
}

void TMainForm::InputRadioGroupClick() {
  FChoices.InputRadioGroupClick();
}

void TMainForm::QuitMenuClick() {
  close();
}

void TMainForm::OpenMenuClick() {
  const QString file = QFileDialog::getOpenFileName(this, "Open");
  if (!file.isEmpty())
    OpenFiles({PathOf(file)});
}

void TMainForm::PreferenceMenuClick() {
  FPreferenceForm->exec();
}

void TMainForm::StayOnTopMenuClick() {
  FStayOnTopMenu->toggle();
  ApplyStayOnTop();
}

void TMainForm::AboutMenuClick() {
  ShowAboutBox(this);
}

void TMainForm::GoAuthorsWebpageMenuClick() {
  OpenAuthorsWebPage();
}

void TMainForm::MailMenuClick() {
  MailToAuthor();
}

void TMainForm::LineNumbersMenuClick() {
  FLineNumbersMenu->toggle();
  FChoices.SetLineNumbers(FLineNumbersMenu->isChecked());
}

void TMainForm::ApplyStayOnTop() {
  // Changing a window flag hides the window and gives it a new native window.
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, FStayOnTopMenu->isChecked());
  setAcceptDrops(true);
  if (visible)
    show();
}

TConvertChoices TMainForm::Choices(std::string_view text, const std::string& source_name) const {
  TConvertChoices choices = ConvertChoicesOf(FChoices, FDataFolders, DecimalSeparator());
  if (FChoices.Language.ItemIndex() == TMainChoices::kOtherLanguage &&
      FChoices.OtherLanguage().empty()) {
    std::optional<TLanguageChoice> picked;
    if (!source_name.empty())
      picked = LanguageChoiceOfFileName(source_name, *FDefinitions);
    if (!picked)
      picked = LanguageChoiceOfFirstLine(text, *FDefinitions);
    // Else C/C++, as ConvertChoicesOf has it.
    if (picked) {
      choices.Language = picked->Language;
      choices.DefinedLanguage = picked->Defined;
    }
  }
  choices.SourceName = source_name;
  // A large text is rendered by several threads; the window waits either way.
  choices.Threads = RenderThreadLimit(std::thread::hardware_concurrency(), kWindowRenderThreads);
  return choices;
}

void TMainForm::ConvertToClipboard(TConvertedMimeData::TSource source,
                                   const std::string& source_name) {
  const TConvertChoices choices = Choices(TextOf(source), source_name);
  if (FX11Clipboard) {
    // Converted here for its messages and its errors; the result is made
    // again, as it is handed out, for each program that asks for it.
    TDiscardSink checked;
    Convert(TextOf(source), choices, FPreferenceForm->Values(), *this, checked);
    auto offer = std::make_shared<const TClipboardOffer>(std::move(source), choices,
                                                         FPreferenceForm->Values());
    if (FX11Clipboard->Offer(offer))
      return;
    source = std::string(offer->Source());
  }
  const std::string_view text = TextOf(source);
  TByteArraySink result(static_cast<std::size_t>(BlockRoom(text.size())));
  Convert(text, choices, FPreferenceForm->Values(), *this, result);
  // The clipboard takes the result's bytes as they are, and the source to make
  // the rich text from when a program asks for it.
  QGuiApplication::clipboard()->setMimeData(
      new TConvertedMimeData(result.Take(), std::move(source), choices, FPreferenceForm->Values()));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty())
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const std::vector<QString> files = LocalFiles(event->mimeData());
  if (files.empty())
    return;
  event->acceptProposedAction();
  // A drop that arrives while a conversion runs is turned away.
  if (FBusy)
    return;
  // The first file alone, as the window has always done; with Config >
  // Convert all dropped files and the output to files, each in turn, an
  // error shown and the next one going on.
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) {
    paths.push_back(PathOf(file));  // the whole path: no length limit on this side
    if (!FChoices.ConvertAllDropped() || FChoices.Output.ItemIndex() == 0)
      break;
  }
  // The program the files came from waits until this event returns, so the
  // conversion runs from the event loop afterwards.
  QMetaObject::invokeMethod(
      this, [this, paths = std::move(paths)] { OpenFiles(paths); }, Qt::QueuedConnection);
}

void TMainForm::ShowStatus(const std::string& text) {
  FStatusText->setText(ToQString(text));
}

void TMainForm::ProcessPendingMessages() {
  QCoreApplication::processEvents();
}

void TMainForm::ShowMessage(const std::string& text) {
  ShowMessageBox(this, QMessageBox::NoIcon, QApplication::applicationName(), ToQString(text));
}

}  // namespace quillmar

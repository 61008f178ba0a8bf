// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/clipboard_data.h"
#include "base/data_folders.h"
#include "convert/convert_host.h"
#include "convert/converter.h"
#include "highlight/definitions.h"
#include "settings/ini_file.h"
#include "settings/main_choices.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace quillmar {

class TPreferenceForm;
class TX11Clipboard;
class TRadioGroup;

// The main window: the four choices and "code only" that steer a conversion,
// the list of the desktop's languages that "Other" converts by,
// the "&OK" button that converts the clipboard's text, files dropped on it,
// the menus and the status bar in which conversions report. It loads the
// settings when it is made and saves them when it is destroyed.
class TMainForm : public QMainWindow, private TConvertHost {
  Q_OBJECT

 public:
  // Settings and data where a build, a portable copy or an installed copy
  // keeps them.
  TMainForm();
  // For running elsewhere, as the tests do; the definitions are those the
  // list of other languages offers and the sources' names pick among.
  TMainForm(std::filesystem::path settings_file, TDataFolders data_folders,
            const TDefinitionFiles& definitions = TDefinitionFiles::System());
  ~TMainForm() override;

  // The handlers of the controls and menus. An error leaves them as an
  // exception; the caller that Qt runs shows it.
  void ExecButtonClick();
  void WMDropFiles(const std::filesystem::path& path);
  // Files named on the command line: each converted as if dropped, in turn;
  // an error is shown and the next file goes on.
  void OpenFiles(const std::vector<std::filesystem::path>& paths);
  void InputRadioGroupClick();
  // File > Open...: a file chosen in the file dialog, converted as a dropped one.
  void OpenMenuClick();
  void QuitMenuClick();
  void PreferenceMenuClick();
  void StayOnTopMenuClick();
  void LineNumbersMenuClick();
  // Config > Theme: every colour and emphasis from the theme of that name.
  void ThemeMenuClick(const std::string& name);
  void AboutMenuClick();
  void GoAuthorsWebpageMenuClick();
  void MailMenuClick();

  TMainChoices& Choices() { return FChoices; }
  TPreferenceForm& PreferenceForm() { return *FPreferenceForm; }
  bool Busy() const { return FBusy; }
  QString StatusText() const;
  bool StaysOnTop() const;
  const TDataFolders& DataFolders() const { return FDataFolders; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate(std::filesystem::path settings_file, TDataFolders data_folders);
  void FormDestroy();
  void BuildControls();
  void BuildMenus();
  void RefreshControls();
  void ShowOtherLanguage();
  // Takes what the list of other languages says once its text is left:
  // the language its text names, else its text back as the chosen one's.
  void OtherLanguageEdited();
  void FillThemeMenu();
  void ApplyStayOnTop();
  // The window's current choices for a conversion of text; source_name titles
  // an HTML5 page. With "Other" by file name, the language is picked by the
  // source's name, then its first line, as the command line picks it.
  TConvertChoices Choices(std::string_view text, const std::string& source_name = {}) const;
  // Converts source and puts the result on the clipboard, with the same code
  // as rich text beside it.
  void ConvertToClipboard(TConvertedMimeData::TSource source, const std::string& source_name = {});

  void ShowStatus(const std::string& text) override;
  void ProcessPendingMessages() override;
  void ShowMessage(const std::string& text) override;

  TMainChoices FChoices;
  TPreferenceForm* FPreferenceForm = nullptr;
  // The X clipboard, read and offered by the window itself; null elsewhere.
  std::unique_ptr<TX11Clipboard> FX11Clipboard;
  std::unique_ptr<TIniFile> FIniFile;
  TDataFolders FDataFolders;
  const TDefinitionFiles* FDefinitions;
  bool FBusy = true;  // until the window is ready

  std::vector<TRadioGroup*> FRadioGroups;
  QLabel* FOtherLanguageLabel = nullptr;
  QComboBox* FOtherLanguageBox = nullptr;
  QCheckBox* FCodeOnlyCheckBox = nullptr;
  QPushButton* FExecButton = nullptr;
  QLabel* FStatusText = nullptr;
  QAction* FStayOnTopMenu = nullptr;
  QAction* FLineNumbersMenu = nullptr;
  QAction* FConvertAllDroppedMenu = nullptr;
  QAction* FMoreCategoriesMenu = nullptr;
  QMenu* FThemeMenu = nullptr;
};

}  // namespace quillmar

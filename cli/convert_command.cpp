// SPDX-License-Identifier: MIT
#include "cli/convert_command.h"

#include "convert/language_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/byte_sink.h"
#include "base/shown_name.h"
#include "base/system.h"
#include "cli/batch_runner.h"
#include "cli/conversion.h"
#include "cli/output_writer.h"
#include "convert/dropped_file.h"
#include "convert/markup.h"
#include "highlight/highlighter.h"

namespace quillmar::cli {

namespace {

std::string SubjectOf(const std::string& file) {
  return file == kStandardInput ? "standard input" : file;
}

// A regular file's identity, whatever name or link reaches it; none for a
// file that is not there or is no regular file. Standard input's is that of
// the file it was opened from.
std::optional<std::pair<dev_t, ino_t>> RegularFileId(const std::string& file) {
  struct stat info {};
  const int got =
      file == kStandardInput ? ::fstat(STDIN_FILENO, &info) : ::stat(file.c_str(), &info);
  if (got != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

// Whether the output names the input's own file (or a link to it): writing it
// would replace the source with its converted form.
bool IsInputFile(const std::string& file, const std::filesystem::path& output) {
  const auto in = RegularFileId(file);
  return in && in == RegularFileId(output.string());
}

// One file reached by two names: the same file once it exists, or the same
// absolute name before it does.
std::string FileKey(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
  if (error)
    key = std::filesystem::absolute(path, error).lexically_normal();
  return key.string();
}

struct TBesideItem {
  bool Skip = false;                   // named before, under this or another name
  std::optional<std::string> Refusal;  // why it is not converted
};

// Two sources whose results would go to one file (a.c and a.h both make
// a.html) would let the threads decide which result stays: the first one
// named keeps it and the others fail. A file named twice converts once.
//
// A result that would go to another source of the run (a.html a link to b.c,
// or b.c itself, or a hard link to it) would replace that source: it is
// refused. One that would go to its own source is refused by SaveBeside.
std::vector<TBesideItem> PlanBeside(const std::vector<std::string>& files,
                                    std::string_view extension) {
  std::vector<TBesideItem> plan(files.size());
  std::map<std::string, std::size_t> sources;
  std::map<std::pair<dev_t, ino_t>, std::size_t> source_ids;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!sources.emplace(FileKey(files[i]), i).second)
      plan[i].Skip = true;
    else if (const auto id = RegularFileId(files[i]))
      source_ids.emplace(*id, i);
  }
  std::map<std::string, std::size_t> targets;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (plan[i].Skip)
      continue;
    const std::filesystem::path target = PathBeside(files[i], extension);
    if (const auto id = RegularFileId(target.string())) {
      const auto source = source_ids.find(*id);
      if (source != source_ids.end() && source->second != i) {
        plan[i].Refusal = "its result would go to " + QuotedName(target) +
                          ", which is the same file as the source " +
                          QuotedName(files[source->second]) + "; not written";
        continue;
      }
    }
    auto [owner, inserted] = targets.emplace(FileKey(target), i);
    if (!inserted)
      plan[i].Refusal = "its result would go to " + QuotedName(target) + " as that of " +
                        QuotedName(files[owner->second]) + " does; skipped";
  }
  return plan;
}

// The order in which parallel jobs take the files: one from each folder in
// turn. Creating and renaming files in one folder is serialised by the
// system, so jobs that work in different folders do not wait for each other.
std::vector<std::size_t> InterleavedByFolder(const std::vector<std::string>& files) {
  std::map<std::filesystem::path, std::vector<std::size_t>> by_folder;
  std::vector<std::vector<std::size_t>*> folders;  // in the order first named
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto [place, added] = by_folder.try_emplace(std::filesystem::path(files[i]).parent_path());
    if (added)
      folders.push_back(&place->second);
    place->second.push_back(i);
  }
  std::vector<std::size_t> order;
  order.reserve(files.size());
  for (std::size_t round = 0; order.size() < files.size(); ++round)
    for (const std::vector<std::size_t>* folder : folders)
      if (round < folder->size())
        order.push_back((*folder)[round]);
  return order;
}

// A file whose name and first line pick no language (x.txt) is converted in
// the settings' language, which may well not be what was meant: said once it
// is converted, unless -q.
void NoteSettingsLanguage(bool quiet, const TConversionSetup& setup, const TSource& source,
                          TDiagnostics& diagnostics) {
  if (!quiet && TakesSettingsLanguage(setup, source))
    diagnostics.Note(source.Path.string(),
                     "converted as " +
                         LanguageCaption({setup.Choices.Language, setup.Choices.DefinedLanguage},
                                         TDefinitionFiles::System()) +
                         "; -l sets the language");
}

// Measured on real C of 1 MB, converted alone: mapped, the whole process
// takes a fifth less time than with the file read.
constexpr std::size_t kMapAloneFrom = std::size_t{256} << 10;

int RunBeside(const TCommandLine& line, const TConversionSetup& setup, TDiagnostics& diagnostics) {
  const std::vector<std::string>& files = line.Files;
  const std::vector<TBesideItem> plan =
      PlanBeside(files, FormatInfo(setup.Choices.Format).Extension);
  std::atomic<bool> refused{false};

  TBatchOptions options;
  options.Threads = line.Jobs ? *line.Jobs : AvailableCores();
  options.ShowProgress = !line.Quiet && ::isatty(STDERR_FILENO) == 1;
  const std::vector<std::size_t> order = InterleavedByFolder(files);
  const auto file_of = [&](std::size_t n) { return options.Threads > 1 ? order[n] : n; };
  // Everything an item throws, its report of a refusal too, becomes that
  // file's failure in RunBatch.
  const std::size_t thrown = RunBatch(
      files.size(), options, diagnostics,
      [&](std::size_t n) -> std::uintmax_t {
        const std::size_t i = file_of(n);
        if (plan[i].Skip)
          return 0;
        if (plan[i].Refusal) {
          refused = true;
          diagnostics.Error(files[i], *plan[i].Refusal);
          return 0;
        }
        // A device or a pipe would get NAME.html beside it, in /dev for instance.
        const TSource source = LoadSource(files[i], setup, TFileKinds::RegularOnly);
        const std::size_t size = source.File->Text().size();
        // Written as it is made, as -o writes: memory stays the same however
        // large the source.
        TBesideFile result(source.Path, FormatInfo(setup.Choices.Format).Extension,
                           static_cast<std::uint64_t>(BlockRoom(size)));
        ConvertSource(source, setup, result);
        result.Commit();
        NoteSettingsLanguage(line.Quiet, setup, source, diagnostics);
        return size;
      },
      [&](std::size_t n, std::string_view reason) {
        diagnostics.Error(files[file_of(n)], reason);
      });
  return refused || thrown > 0 ? kExitFailed : kExitConverted;
}

// The result goes to the file as it is made; the file takes the place of an
// earlier one only once it is complete.
int RunToOutputFile(const std::string& file, const std::filesystem::path& output, bool quiet,
                    const TConversionSetup& setup, TDiagnostics& diagnostics) {
  if (IsInputFile(file, output)) {
    diagnostics.Error(output.string(), "is the same file as the input " +
                                           (file == kStandardInput ? std::string("standard input")
                                                                   : QuotedName(file)) +
                                           "; not written");
    return kExitFailed;
  }
  TSource source;
  try {
    source = LoadSource(file, setup);
  } catch (const std::exception& error) {
    diagnostics.Error(SubjectOf(file), FailureReason(error));
    return kExitFailed;
  }
  try {
    TOutputFile target(output);
    try {
      TDescriptorSink sink(target.Fd());
      const std::size_t size = source.File ? source.File->Text().size() : source.Text.size();
      const auto expected = static_cast<std::uint64_t>(BlockRoom(size));
      const bool reserving = target.Fresh() && WorthReserving(expected, target.Replaces());
      const bool reserved = reserving && ReserveOutputStart(target.Fd(), expected);
      if (reserving)
        sink.ReserveAhead();
      ConvertSource(source, setup, sink);
      sink.Finish();
      if (reserved)
        GiveBackUnwritten(target.Fd());
    } catch (const TSinkWriteError& error) {
      target.WriteFailed(error.Error());
    } catch (const std::exception& error) {
      diagnostics.Error(SubjectOf(file), FailureReason(error));
      return kExitFailed;
    }
    target.Commit();
  } catch (const std::exception& error) {
    diagnostics.Error(output.string(), FailureReason(error));
    return kExitFailed;
  }
  NoteSettingsLanguage(quiet, setup, source, diagnostics);
  return kExitConverted;
}

// One after another, each result written as it is made, before the next file
// is read, in the order named.
int RunToStandardOutput(const std::vector<std::string>& files, bool quiet,
                        const TConversionSetup& setup, TDiagnostics& diagnostics) {
  int status = kExitConverted;
  std::set<std::string> noted;  // a file named twice is converted twice, but noted once
  TDescriptorSink out(STDOUT_FILENO);
  // "quillmar-convert a.c >> a.c" would add a.c's page to a.c itself.
  struct stat out_info {};
  std::optional<std::pair<dev_t, ino_t>> out_id;
  if (::fstat(STDOUT_FILENO, &out_info) == 0 && S_ISREG(out_info.st_mode))
    out_id.emplace(out_info.st_dev, out_info.st_ino);
  for (const std::string& file : files) {
    if (out_id && RegularFileId(file) == out_id) {
      diagnostics.Error(SubjectOf(file), "is the same file as standard output; not converted");
      status = kExitFailed;
      continue;
    }
    try {
      const TSource source = LoadSource(file, setup);
      ConvertSource(source, setup, out);
      out.Flush();
      NoteSettingsLanguage(quiet || noted.contains(file), setup, source, diagnostics);
      noted.insert(file);
    } catch (const TSinkWriteError& error) {
      if (error.Error() == EPIPE)
        EndOnClosedPipe();
      // Nothing later could reach the output either.
      diagnostics.Error("standard output", error.what());
      return kExitFailed;
    } catch (const std::exception& error) {
      diagnostics.Error(SubjectOf(file), FailureReason(error));
      status = kExitFailed;
    }
  }
  return status;
}

// The style sheet alone, of the language --language or the settings name.
int RunStyleSheet(const TCommandLine& line, const TConversionSetup& setup,
                  TDiagnostics& diagnostics) {
  TConvertChoices choices = setup.Choices;
  // The settings' flavour (HTML 3.2 at a first start) may have no sheet: the
  // first that has one is taken then; a --format without one is refused.
  if (!HasStyleSheet(choices.Format) && !line.Format)
    for (const TOutputFormatInfo& info : kOutputFormats)
      if (HasStyleSheet(info.Flavour)) {
        choices.Format = info.Flavour;
        break;
      }
  if (!HasStyleSheet(choices.Format))
    throw TUsageError("--style-sheet: " + std::string(FormatInfo(choices.Format).Name) +
                      " has no style sheet; choose another --format");
  const TLanguageChoice language = LanguageFor(setup, nullptr, {});
  choices.Language = language.Language;
  choices.DefinedLanguage = language.Defined;
  std::string sheet;
  try {
    sheet = StyleSheet(choices, setup.Preferences);
  } catch (const std::exception& error) {
    diagnostics.Error(error.what());
    return kExitFailed;
  }
  const std::string subject = line.Output ? line.Output->string() : "standard output";
  try {
    if (line.Output)
      WriteOutputFile(*line.Output, sheet);
    else
      WriteStandardOutput(sheet);
  } catch (const std::exception& error) {
    diagnostics.Error(subject, error.what());
    return kExitFailed;
  }
  return kExitConverted;
}

}  // namespace

unsigned FilesAtOnce(const TCommandLine& line) {
  if (!line.Beside)
    return 1;
  const unsigned cores = AvailableCores();
  const std::size_t files = std::max<std::size_t>(line.Files.size(), 1);
  const unsigned jobs = line.Jobs ? *line.Jobs : cores;
  return static_cast<unsigned>(
      std::clamp<std::size_t>(std::min<std::size_t>(jobs, files), 1, std::max(cores, 1u)));
}

unsigned RenderThreads(const TCommandLine& line) {
  // A large file is rendered by several threads. Jobs that convert files at
  // once share the cores: each job's file gets its share, so a few large
  // files keep every core busy and many files run one thread each, as many
  // jobs as cores.
  return RenderThreadLimit(AvailableCores() / FilesAtOnce(line), kCommandLineRenderThreads);
}

int RunConvertCommand(const TCommandLine& line, TDiagnostics& diagnostics) {
  TConversionSetup setup = MakeConversionSetup(line);
  setup.Choices.Threads = RenderThreads(line);
  // A file converted alone is mapped from a smaller size: reading it whole
  // and copying it into lines costs more than the mapping. Many at once keep
  // reading, so that their threads do not wait on each other's mappings.
  if (FilesAtOnce(line) == 1)
    setup.MapFrom = kMapAloneFrom;
  if (line.StyleSheet)
    return RunStyleSheet(line, setup, diagnostics);
  std::vector<std::string> files = line.Files;
  if (files.empty())
    files.emplace_back(kStandardInput);

  if (line.Beside)
    return RunBeside(line, setup, diagnostics);
  if (line.Output)
    return RunToOutputFile(files.front(), *line.Output, line.Quiet, setup, diagnostics);
  return RunToStandardOutput(files, line.Quiet, setup, diagnostics);
}

}  // namespace quillmar::cli

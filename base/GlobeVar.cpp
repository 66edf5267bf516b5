#include "base/GlobeVar.h"

#include <dlfcn.h>

#include <exception>

#include "controls/AudioInformation.h"
#include "controls/WMAFile.h"
#include "platform/Mapi.h"
#include "platform/ModuleAbi.h"
#include "platform/System.h"

TGlobeVarState TGlobeVar;

void GlobeVarInitialize() {
  TGlobeVar = TGlobeVarState{};
  TGlobeVar.FSettingsFileName = QStringLiteral("MarbinCfg.ini");
  TGlobeVar.FScheduleFileName = QStringLiteral("Current.cqs");
  TGlobeVar.FOutputPath = QStringLiteral("/");
  TGlobeVar.FConvertOutputPath = QStringLiteral("/");
  TGlobeVar.FMailSubject = QStringLiteral("Share with you");
  TGlobeVar.FMailBody = QStringLiteral("Hi");
}

void GlobeVarFinalize() {
  TGlobeVar.FSettingsFileName.clear();
  TGlobeVar.FScheduleFileName.clear();
  TGlobeVar.FProgramFolder.clear();
  TGlobeVar.FOutputPath.clear();
  TGlobeVar.FPreName.clear();
  TGlobeVar.FPosName.clear();
  TGlobeVar.FConvertOutputPath.clear();
  TGlobeVar.FMailSubject.clear();
  TGlobeVar.FMailBody.clear();
  TScheduleList().swap(TGlobeVar.FSchedules);
}

// ---- Text routines ----------------------------------------------------------

QString Trim(const QString& S) {
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= 32) ++b;
  while (e > b && S[e - 1].unicode() <= 32) --e;
  return S.mid(b, e - b);
}

QString FormatOfFile(const QString& FileName) {
  const qsizetype dot = FileName.lastIndexOf('.');
  if (dot < 0 || FileName.indexOf('/', dot) >= 0) return QString();
  QString ext = FileName.mid(dot);
  for (QChar& c : ext)
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
  for (const char* f : {".WAV", ".MP3", ".WMA", ".OGG"})
    if (ext == QLatin1String(f)) return ext.mid(1);
  return QString();
}

namespace {
QString groupThousands(std::uint64_t w) {
  QString digits = QString::number(w);
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}
}  // namespace

QString FormatFileSize(std::int64_t Size) {
  std::uint64_t size = Size < 0 ? std::uint64_t(std::uint32_t(Size)) : std::uint64_t(Size);
  QString unit;
  std::uint64_t tenths;
  if (size <= 1024) {
    unit = QStringLiteral(" Bytes");
    tenths = size * 10;
  } else if (size <= 1048576) {
    unit = QStringLiteral(" KB");
    tenths = size * 10 / 1024;
  } else {
    unit = QStringLiteral(" MB");
    tenths = size * 10 / 1048576;
  }
  const std::uint64_t d = tenths % 10, w = tenths / 10;
  QString text = PadLeft(groupThousands(w), 4, ' ');
  if (d != 0) text += '.' + QString::number(d);
  return text + unit;
}

QString SizeSortKey(const QString& SizeText) {
  if (SizeText.contains(QLatin1String("MB"))) return 'c' + SizeText;
  if (SizeText.contains(QLatin1String("KB"))) return 'b' + SizeText;
  if (SizeText.contains(QLatin1String("Bytes"))) return 'a' + SizeText;
  return QString();
}

QString ZeroPad(std::int32_t N, std::uint8_t Width) {
  if (N < 0) return '-' + ZeroPad(N == INT32_MIN ? INT32_MAX : -N, Width);
  return PadLeft(QString::number(N), Width, '0');
}

QString PadLeft(const QString& S, std::uint8_t Width, QChar Ch) {
  if (S.size() >= Width) return S;
  return QString(Width - S.size(), Ch) + S;
}

QString FormatDuration(std::int64_t Ms) {
  if (Ms < 0) Ms = 0;
  const std::int64_t s = Ms / 1000;
  const std::int64_t hours = s / 3600, minutes = (s / 60) % 60, seconds = s % 60;
  const QString h = hours > INT32_MAX ? QString::number(hours) : ZeroPad(std::int32_t(hours), 2);
  return h + QStringLiteral(" : ") + ZeroPad(std::int32_t(minutes), 2) + QStringLiteral(" : ") +
         ZeroPad(std::int32_t(seconds), 2);
}

int FileDurationMs(const QString& Path, TAudioInformation& Info, TWMAFile& Wma) {
  if (FormatOfFile(Path) == QLatin1String("WMA")) {
    Wma.OpenForRead(Path);
    const int ms = Wma.DurationMs();
    Wma.CloseFile();
    return ms;
  }
  Info.AnalyzeFile(Path);
  return Info.DurationMs();
}

std::uint8_t BlankCount(const QString& S) { return std::uint8_t(S.size() - Trim(S).size()); }

QString Spaces(std::uint8_t N) { return QString(N, ' '); }

QString IndentText(const QString& S, std::uint8_t N) { return Spaces(N) + Trim(S); }

namespace {
// A decimal number as the conversion takes it: an optional sign, then digits.
bool decimalField(const QString& text, std::uint8_t& out) {
  QString t = text;
  bool neg = false;
  if (t.startsWith('+') || t.startsWith('-')) {
    neg = t.startsWith('-');
    t = t.mid(1);
  }
  if (t.isEmpty()) return false;
  std::int64_t v = 0;
  for (QChar c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c.unicode() - '0');
    if (v > INT32_MAX) return false;
  }
  out = std::uint8_t(neg ? -v : v);
  return true;
}
}  // namespace

void ParseTime(const QString& S, std::uint8_t& H, std::uint8_t& M, std::uint8_t& Sec) {
  if (!decimalField(S.mid(0, 2), H)) return;
  if (!decimalField(S.mid(3, 2), M)) return;
  decimalField(S.mid(6, 2), Sec);
}

// ---- Mail request -----------------------------------------------------------

namespace {
// The first entry of the name (without letter case); empty counts as missing.
QString fieldValue(const QStringList& fields, const QString& name) {
  for (const QString& entry : fields) {
    const qsizetype eq = entry.indexOf('=');
    if (eq < 0) continue;
    if (entry.left(eq).compare(name, Qt::CaseInsensitive) == 0) return entry.mid(eq + 1);
  }
  return QString();
}
}  // namespace

std::uint32_t SendMail(HWND ParentWnd, const QStringList& Fields) {
  try {
    TMapiMessage message;
    message.lpszSubject = fieldValue(Fields, QStringLiteral("subject"));
    message.lpszNoteText = fieldValue(Fields, QStringLiteral("body"));
    const QString to = fieldValue(Fields, QStringLiteral("to"));
    if (!to.isEmpty()) message.lpRecips.push_back(TMapiRecipDesc{MAPI_TO, to, QStringLiteral("SMTP:") + to});
    for (int i = 0;; ++i) {
      const QString path = fieldValue(Fields, QStringLiteral("attachment%1").arg(i));
      if (path.isEmpty()) break;
      message.lpFiles.push_back(TMapiFileDesc{0, -1, path, path.mid(path.lastIndexOf('/') + 1)});
    }
    std::uint32_t flags = MAPI_LOGON_UI | MAPI_NEW_SESSION;
    if (ParentWnd != 0) flags |= MAPI_DIALOG;
    // Not a cancel: without a mail program nothing could be sent.
    if (!SimpleMapiInstalled()) return MAPI_E_FAILURE;
    return MAPISendMail(0, ParentWnd, message, flags, 0);
  } catch (const std::exception&) {
    return MAPI_E_FAILURE;
  }
}

QStringList MailRequest(const QString& Subject, const QString& Body, const QString& Attachment) {
  QStringList request;
  const std::pair<const char*, const QString&> fields[] = {
      {"subject=", Subject}, {"body=", Body}, {"attachment0=", Attachment}};
  for (const auto& [name, value] : fields)
    if (!value.isEmpty()) request << QString::fromLatin1(name) + value;
  return request;
}

// ---- Registration -----------------------------------------------------------

QString GetSystemFolder() { return ExecutableFolder(); }

bool RegisterComServer(const QString& DllPath, bool Register) {
  // NODELETE: the module's code stays mapped after the library is freed, since
  // the libraries it uses (sound server, codecs) may keep global state.
  void* lib = dlopen(DllPath.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (!lib) return false;
  bool ok = false;
  try {
    auto fn = Register
                  ? reinterpret_cast<module_abi::RegisterServerFn>(dlsym(lib, module_abi::kRegisterServerName))
                  : reinterpret_cast<module_abi::UnregisterServerFn>(dlsym(lib, module_abi::kUnregisterServerName));
    if (fn) ok = fn() >= 0;
  } catch (...) {
    ok = false;
  }
  dlclose(lib);
  return ok;
}

TModulePreload::TModulePreload(const QStringList& DllPaths) {
  std::vector<QByteArray> files;
  for (const QString& p : DllPaths) files.push_back(p.toLocal8Bit());
  thread_ = std::thread([files = std::move(files)] {
    // The flags of the registration, so that its dlopen finds this very load.
    for (const QByteArray& f : files)
      if (void* lib = dlopen(f.constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) dlclose(lib);
  });
}

TModulePreload::~TModulePreload() {
  if (thread_.joinable()) thread_.join();
}

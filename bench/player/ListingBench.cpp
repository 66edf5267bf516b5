// The player window listing a folder of thousands of short sound files of the
// four kinds: the first listing (while the window opens) and a click on the
// same folder after another one, beside reading the durations alone (no
// window), and the longest time the event loop was kept from running.
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/GlobeVar.h"
#include "controls/AudioInformation.h"
#include "controls/Controls.h"
#include "controls/WMAFile.h"
#include "platform/Application.h"
#include "platform/Com.h"
#include "player/Player.h"
#include "program/Cantorec.h"
#include "recorder/Main.h"

namespace {

bool Ffmpeg(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Count files in Folder, hard links to twelve seeds (1, 2 and 3 s of each kind)
// so that the folder costs almost no disk; made once and kept.
bool MakeFolder(const QString& folder, int count) {
  if (QDir(folder).entryList(QDir::Files).size() == count) return true;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder + "/seeds");
  const QStringList kinds[] = {{"wav", "-c:a", "pcm_s16le"},
                               {"ogg", "-c:a", "libvorbis", "-b:a", "128k"},
                               {"mp3", "-c:a", "libmp3lame", "-b:a", "128k"},
                               {"wma", "-c:a", "wmav2", "-b:a", "128k"}};
  QStringList seeds;
  for (int seconds = 1; seconds <= 3; ++seconds)
    for (const QStringList& k : kinds) {
      const QString seed = QStringLiteral("%1/seeds/%2s.%3").arg(folder).arg(seconds).arg(k[0]);
      if (!Ffmpeg(QStringList{"-f", "lavfi", "-i",
                              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds), "-ac",
                              "2"} +
                  k.mid(1) + QStringList{seed}))
        return false;
      seeds << seed;
    }
  for (int i = 0; i < count; ++i) {
    const QString& seed = seeds[i % seeds.size()];
    const QString path =
        QStringLiteral("%1/take %2.%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(seed).suffix());
    if (::link(seed.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0 && !QFile::copy(seed, path))
      return false;
  }
  return true;
}

// The longest gap between the ticks of a 5 ms timer (how long the event loop
// was kept from running), and when the list was first painted with rows while
// the listing ran.
class GapMeter : public QObject {
 public:
  GapMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      maxGapMs = std::max(maxGapMs, double(now - last_) / 1e6);
      last_ = now;
    });
  }
  void Start() {
    maxGapMs = 0;
    firstRowMs = -1;
    paints = 0;
    frmPlayer->lvPlayList->viewport()->installEventFilter(this);
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  void Stop() {
    maxGapMs = std::max(maxGapMs, double(clock_.nsecsElapsed() - last_) / 1e6);
    timer_.stop();
    frmPlayer->lvPlayList->viewport()->removeEventFilter(this);
  }
  double maxGapMs = 0;
  double firstRowMs = -1;
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && frmPlayer->Listing()) {
      ++paints;
      if (firstRowMs < 0 && frmPlayer->lvPlayList->topLevelItemCount() > 0)
        firstRowMs = double(clock_.nsecsElapsed()) / 1e6;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
};

struct Figures {
  std::vector<double> seconds, gaps, firstRows, paints;
  int rows = 0;
  void Add(double s, int r, const GapMeter* g = nullptr) {
    seconds.push_back(s);
    gaps.push_back(g ? g->maxGapMs : 0);
    firstRows.push_back(g ? g->firstRowMs : 0);
    paints.push_back(g ? g->paints : 0);
    rows = r;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Print(const char* name, const Figures& f) {
  std::printf("| %s | %d | %.3f | %.3f | %.3f | %.1f | %.1f | %.1f | %.0f |\n", name, f.rows, Median(f.seconds),
              *std::min_element(f.seconds.begin(), f.seconds.end()),
              *std::max_element(f.seconds.begin(), f.seconds.end()), Median(f.gaps),
              *std::max_element(f.gaps.begin(), f.gaps.end()), Median(f.firstRows), Median(f.paints));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir program;
  qputenv("CANTORA_PROGRAM_FOLDER", program.path().toLocal8Bit());
  TApplication app(argc, argv);
  app.setTitle(QStringLiteral("Cantora Audio Recorder"));
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const QString folder =
      argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath() + QStringLiteral("/cantora-listing-%1").arg(count);
  if (!MakeFolder(folder, count)) {
    std::fprintf(stderr, "could not make the folder %s\n", qPrintable(folder));
    return 1;
  }
  const QString listed = folder + "/", empty = program.path() + "/empty/";
  QDir().mkpath(empty);

  GlobeVarInitialize();
  for (const char* m : kControlModules) RegisterComServer(GetSystemFolder() + "/" + m, true);

  // The durations alone, as the listing reads them, without a window.
  Figures durations;
  {
    std::unique_ptr<TAudioInformation> ai(CreateControl<TAudioInformation>());
    std::unique_ptr<TWMAFile> awf(CreateControl<TWMAFile>());
    for (int r = 0; r < rounds; ++r) {
      QElapsedTimer t;
      t.start();
      int n = 0;
      long long total = 0;
      QDirIterator it(listed, QDir::Files | QDir::Hidden | QDir::System);
      while (it.hasNext()) {
        it.next();
        const QString path = listed + it.fileName(), format = FormatOfFile(path);
        if (format.isEmpty()) continue;
        if (format == QLatin1String("WMA")) {
          awf->OpenForRead(path);
          total += awf->DurationMs();
          awf->CloseFile();
        } else {
          ai->AnalyzeFile(path);
          total += ai->DurationMs();
        }
        ++n;
      }
      durations.Add(t.nsecsElapsed() / 1e9, n);
      if (r == 0) std::fprintf(stderr, "sum of durations %lld ms over %d files\n", total, n);
    }
  }

  Figures first, again, repeat;
  for (int r = 0; r < rounds; ++r) {
    CreateForms();
    GapMeter gaps;
    for (bool* use : {&TGlobeVar.FStartUse1, &TGlobeVar.FStartUse2, &TGlobeVar.FStopUse1, &TGlobeVar.FStopUse2})
      StoreFlag(*use, false);
    TGlobeVar.FSchedules.clear();
    TGlobeVar.FOutputPath = listed;
    frmMain->show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    // The first listing: the window opens on the recording folder.
    gaps.Start();
    t.start();
    frmPlayer->show();
    const double s1 = t.nsecsElapsed() / 1e9;
    gaps.Stop();
    first.Add(s1, frmPlayer->lvPlayList->topLevelItemCount(), &gaps);
    QCoreApplication::processEvents();
    // A click on another folder, then on the big one again.
    for (Figures* f : {&again, &repeat}) {
      frmPlayer->STV->setPath(empty);
      frmPlayer->STVClick();
      QCoreApplication::processEvents();
      frmPlayer->STV->setPath(listed);
      gaps.Start();
      t.start();
      frmPlayer->STVClick();
      const double s = t.nsecsElapsed() / 1e9;
      gaps.Stop();
      f->Add(s, frmPlayer->lvPlayList->topLevelItemCount(), &gaps);
      QCoreApplication::processEvents();
    }
    DestroyForms();
  }
  GlobeVarFinalize();

  std::printf(
      "| %d files, %d rounds (%s) | rows | median s | min s | max s | longest block, median (ms) | longest block, max "
      "(ms) | list first painted with rows (ms, median) | list paints while listing (median) |\n",
      count, rounds, qgetenv("QT_QPA_PLATFORM").constData());
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  Print("durations alone (no window)", durations);
  Print("first listing (the window opens)", first);
  Print("second listing (a click after another folder)", again);
  Print("third listing (the same again)", repeat);
  std::printf("\nsecond listing / durations alone: %.2f; second / first listing: %.2f\n",
              Median(again.seconds) / Median(durations.seconds), Median(again.seconds) / Median(first.seconds));
  return 0;
}

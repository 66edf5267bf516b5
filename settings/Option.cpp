#include "settings/Option.h"

#include <QVBoxLayout>

TfrmOptions* frmOptions = nullptr;

TfrmOptions::TfrmOptions(QWidget* parent) : TForm(parent) {
  setWindowTitle(QStringLiteral("Cantorec Options"));
  resize(411, 274);
  auto* v = new QVBoxLayout(this);
  pcOptions = new TsuiPageControl(this);
  v->addWidget(pcOptions);
  auto page = [](TsuiPageControl* pc, const QString& caption) {
    auto* w = new QWidget(pc);
    pc->addTab(w, caption);
    return w;
  };
  suiTabSheet1 = page(pcOptions, QStringLiteral("Format"));
  suiTabSheet2 = page(pcOptions, QStringLiteral("Hotkey"));
  suiTabSheet3 = page(pcOptions, QStringLiteral("Schedule"));
  suiTabSheet4 = page(pcOptions, QStringLiteral("Auto stop"));
  suiTabSheet5 = page(pcOptions, QStringLiteral("Save&&Name"));
  suiTabSheet8 = page(pcOptions, QStringLiteral("Mail"));
  pcFormats = new TsuiPageControl(suiTabSheet1);
  (new QVBoxLayout(suiTabSheet1))->addWidget(pcFormats);
  suiTabSheet7 = page(pcFormats, QStringLiteral("WAV"));
  suiTabSheet6 = page(pcFormats, QStringLiteral("MP3"));
  suiTabSheet9 = page(pcFormats, QStringLiteral("OGG"));
  suiTabSheet10 = page(pcFormats, QStringLiteral("WMA"));
  pcFormats->setTabVisibleFor(suiTabSheet6, false);
}

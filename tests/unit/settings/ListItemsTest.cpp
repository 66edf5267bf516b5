// The options dialog's lists as the user sees them, item by item, and the
// number each item gives the recorder and the hotkeys once applied; the texts
// typed into the edits as the settings file stores them.
#include <QComboBox>

#include "OptionsFixture.h"

namespace {

QString Number(int v) { return QString::number(v); }
QString Keys(const THotkey& k) { return QStringLiteral("%1+%2+%3").arg(k.Modifier1).arg(k.Modifier2).arg(k.KeyCode); }

struct ListCase {
  const char* list;
  QStringList items;
  // What applying item i gives, in the order of the items; empty for lists nothing applies.
  QStringList applied;
  std::function<QString()> field;
};

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromLatin1(t);
  return out;
}

const QStringList kBitRates =
    Texts({"320 kbps", "256 kbps", "224 kbps", "192 kbps", "160 kbps", "128 kbps", "112 kbps", "96 kbps", "80 kbps"});
const QStringList kQualities = Texts({"0 (best quality)", "1", "2", "3", "4", "5", "6", "7", "8", "9 (best speed)"});
const QStringList kModifiers = Texts({"<None>", "Ctrl", "Alt", "Shift", "Ctrl+Alt", "Ctrl+Shift", "Shift+Alt"});
// Modifier1 and Modifier2 of each modifier item.
const QStringList kModifierCodes = Texts({"0+0", "17+0", "18+0", "16+0", "17+18", "17+16", "16+18"});

// The 59 key items and their virtual-key codes, in the list's order.
std::pair<QStringList, QList<int>> KeyItems() {
  QStringList items;
  QList<int> codes;
  auto add = [&](const QString& text, int code) {
    items << text;
    codes << code;
  };
  add(QStringLiteral("`"), 192);
  // Digits and capital letters give their own character codes.
  for (char c = '0'; c <= '9'; ++c) add(QString(QLatin1Char(c)), c);
  for (char c = 'A'; c <= 'Z'; ++c) add(QString(QLatin1Char(c)), c);
  add(QStringLiteral("Insert"), 45);
  add(QStringLiteral("Delete"), 46);
  add(QStringLiteral("Home"), 36);
  add(QStringLiteral("End"), 35);
  add(QStringLiteral("PageUp"), 33);
  add(QStringLiteral("PageDown"), 34);
  for (int f = 1; f <= 12; ++f) add(QStringLiteral("F%1").arg(f), 111 + f);
  add(QStringLiteral("Numpad +"), 107);
  add(QStringLiteral("Numpad -"), 109);
  add(QStringLiteral("Numpad *"), 106);
  add(QStringLiteral("Numpad /"), 111);
  return {items, codes};
}

std::vector<ListCase> AllLists() {
  std::vector<ListCase> out = {
      {"cboxWavFreq", Texts({"8000 Hz", "11025 Hz", "22050 Hz", "24000 Hz", "32000 Hz", "44100 Hz", "48000 Hz"}),
       Texts({"8000", "11025", "22050", "24000", "32000", "44100", "48000"}),
       [] { return Number(TGlobeVar.FWavFreq); }},
      {"cboxWavChannels", Texts({"Mono", "Stereo"}), Texts({"1", "2"}), [] { return Number(TGlobeVar.FWavChannels); }},
      {"cboxWavSampleRate", Texts({"8 bit", "16 bit"}), Texts({"8", "16"}), [] { return Number(TGlobeVar.FWavBits); }},
      {"cboxMP3Freq", Texts({"32000 Hz", "44100 Hz", "48000 Hz"}), {}, {}},
      {"cboxMP3Channels", Texts({"Mono", "Stereo"}), {}, {}},
      {"cboxMP3BitRate", kBitRates, {}, {}},
      {"cboxMP3EncoderQuality", kQualities, {}, {}},
      {"cboxMP3MaxBitRate", kBitRates, {}, {}},
      {"cboxMP3VBRQuality", kQualities, {}, {}},
      {"cboxOggFreq", Texts({"32000 Hz", "44100 Hz", "48000 Hz"}), Texts({"32000", "44100", "48000"}),
       [] { return Number(TGlobeVar.FOggFreq); }},
      {"cboxOggChannels", Texts({"Mono", "Stereo"}), Texts({"1", "2"}), [] { return Number(TGlobeVar.FOggChannels); }},
      {"cboxOggBitRate", QStringList{QStringLiteral("350 kbps")} + kBitRates,
       Texts({"350", "320", "256", "224", "192", "160", "128", "112", "96", "80"}),
       [] { return Number(TGlobeVar.FOggBitRate); }},
      {"cboxWmaFormat",
       Texts({"8000Hz,mono,4kbps", "8000Hz,mono,5kbps", "8000Hz,mono,6kbps", "8000Hz,mono,8kbps", "11025Hz,mono,10kbps",
              "16000Hz,mono,16kbps", "22050Hz,mono,20kbps", "22050Hz,stereo,20kbps", "22050Hz,stereo,32kbps",
              "32000Hz,stereo,32kbps", "32000Hz,stereo,40kbps", "32000Hz,stereo,48kbps", "44100Hz,stereo,64kbps",
              "44100Hz,stereo,96kbps", "44100Hz,stereo,128kbps"}),
       Texts({"4", "32", "17", "1", "8", "34", "18", "19", "28", "2", "35", "21", "12", "23", "13"}),
       [] { return Number(TGlobeVar.FWmaFormat); }},
  };
  // Each hotkey row: its modifier list gives the first two codes, its key list the third.
  const auto [keys, codes] = KeyItems();
  const struct {
    const char* pre;
    const char* key;
    const THotkey* field;
  } rows[] = {{"comboxStartPre1", "comboxStart1", &TGlobeVar.FStartHotkey1},
              {"comboxStartPre2", "comboxStart2", &TGlobeVar.FStartHotkey2},
              {"comboxStopPre1", "comboxStop1", &TGlobeVar.FStopHotkey1},
              {"comboxStopPre2", "comboxStop2", &TGlobeVar.FStopHotkey2}};
  for (const auto& row : rows) {
    const THotkey* field = row.field;
    out.push_back({row.pre, kModifiers, kModifierCodes,
                   [field] { return QStringLiteral("%1+%2").arg(field->Modifier1).arg(field->Modifier2); }});
    QStringList keyCodes;
    for (int c : codes) keyCodes << Number(c);
    out.push_back({row.key, keys, keyCodes, [field] { return Number(field->KeyCode); }});
  }
  return out;
}

QStringList ItemsOf(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

}  // namespace

TEST_F(OptionsFixture, EveryListShowsItsItemsAndEachItemAppliesItsNumber) {
  TfrmOptions& d = OpenDialog();
  const std::vector<ListCase> lists = AllLists();
  ASSERT_EQ(lists.size(), 21u);
  for (const ListCase& c : lists) {
    SCOPED_TRACE(c.list);
    auto* box = d.findChild<QComboBox*>(QLatin1String(c.list));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ItemsOf(box), c.items);
    if (c.applied.isEmpty()) continue;
    ASSERT_EQ(c.applied.size(), c.items.size());
    const int design = box->currentIndex();
    QStringList got;
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      d.ApplySettings();
      got << c.field();
    }
    EXPECT_EQ(got, c.applied);
    box->setCurrentIndex(design);
  }
  EXPECT_EQ(Keys(TGlobeVar.FStartHotkey1), "17+0+82");  // every list back on its item: Ctrl and R
}

// The file keeps what was typed, blanks and all; only what is applied is trimmed.
TEST_F(OptionsFixture, TypedTextsAreStoredByteForByte) {
  TfrmOptions& d = OpenDialog();
  d.Show();
  d.edPreName->setText(QStringLiteral("  take one "));
  d.edPosName->setText(QStringLiteral(" b  "));
  d.edSubject->setText(QStringLiteral("\tHello there "));
  d.btnOptionOk->click();
  ASSERT_FALSE(d.isVisible());
  const QByteArray file = ReadAll(SettingsFile());
  for (const char* line : {"\nPreName=  take one \n", "\nPosName= b  \n", "\nSubject=\tHello there \n"})
    EXPECT_TRUE(file.contains(line)) << "no line '" << QByteArray(line).trimmed().toStdString() << "' in\n"
                                     << file.toStdString();
  EXPECT_EQ(TGlobeVar.FPreName, QStringLiteral("take one"));
  EXPECT_EQ(TGlobeVar.FPosName, QStringLiteral("b"));
  EXPECT_EQ(TGlobeVar.FMailSubject, QStringLiteral("Hello there"));
}

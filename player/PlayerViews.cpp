#include "player/PlayerViews.h"

void SetUpLevelDisplay(TRAVUzuveDiduvud& display) {
  display.setBorderStyle(0);
  display.setTypeDisplay(tdFFTFire);
  display.setFFTWindowsSize(1024);
  display.setArrayChannels(2);
  display.setBackColor(0x3A3C30);
  display.setBorderColor(0xC0C0C0);
  display.setInscriptionsColor(0xC0C0C0);
  display.setScaleColor(0x808080);
  display.setLevelsColor(0x00C000);
  display.setMaxLevelColor(0x0000FF);
  display.setMaxLevel(-11);
  display.setOutLinesHeight(6);
  display.setArrayFreqyency(6000);
  display.setAttackTime(0);
  display.setReleaseTime(10000);
}

void SetUpEqualizer(TSonelEqualizer& equalizer) {
  equalizer.setBackColor(0xF4E3DA);
  equalizer.setSliderColor(0xE7E7E7);
  equalizer.setSlider2BackColor(0xE7E7E7);
  equalizer.setInscriptionsColor(0x3A3C30);
  equalizer.setTickColor(0x3A3C30);
  equalizer.setBorderColor(0xC0C0C0);
  equalizer.setSliderType(1);
  equalizer.setTicksFrequency(15);
  equalizer.setShowTicks(true);
  equalizer.setHorizontalInscriptions(true);
  equalizer.setScaleYVisible(true);
}

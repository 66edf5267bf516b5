#pragma once
// The equalizer panel of the player window: twelve band sliders.
#include <QWidget>
#include <functional>

#include "controls/Color.h"
#include "platform/Types.h"

class TSonelEqualizer : public QWidget {
 public:
  static constexpr const char* CLSID = "{538CC626-FCC3-4BEF-929A-69B8DB101455}";
  static constexpr const char* ModuleName = "SonelAudioDesign";
  using QWidget::QWidget;
  ~TSonelEqualizer() override = default;

  // Gain of band Index (1..12), -15..15. Setting a band from code raises no event.
  virtual float Band(int Index) const = 0;
  virtual void setBand(int Index, float value) = 0;
  float Band1() const { return Band(1); }
  float Band2() const { return Band(2); }
  float Band3() const { return Band(3); }
  float Band4() const { return Band(4); }
  float Band5() const { return Band(5); }
  float Band6() const { return Band(6); }
  float Band7() const { return Band(7); }
  float Band8() const { return Band(8); }
  float Band9() const { return Band(9); }
  float Band10() const { return Band(10); }
  float Band11() const { return Band(11); }
  float Band12() const { return Band(12); }

  // Look, as stored with the player window's layout.
  virtual void setBackColor(TColor value) = 0;
  virtual void setSliderColor(TColor value) = 0;
  virtual void setSlider2BackColor(TColor value) = 0;
  virtual void setInscriptionsColor(TColor value) = 0;
  virtual void setTickColor(TColor value) = 0;
  virtual void setBorderColor(TColor value) = 0;
  virtual void setSliderType(TOleEnum value) = 0;
  virtual void setTicksFrequency(int value) = 0;
  virtual void setShowTicks(bool value) = 0;
  virtual void setHorizontalInscriptions(bool value) = 0;
  virtual void setScaleYVisible(bool value) = 0;

  // The user moved band Band (1..12).
  std::function<void(TSonelEqualizer* ASender, int Band)> OnValueChange;
};

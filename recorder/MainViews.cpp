#include "recorder/MainViews.h"

void SetUpVisualization(TAudioVisualization& view) {
  view.setBackColor(0x003A3C30);
  view.setBorderColor(0x00C0C0C0);
  view.setBorderStyle(0);
  view.setGridColor(0x00808080);
  view.setLineColorLeft(0x0000FF00);
  view.setLineColorRight(0x0000FFFF);
  view.setTextColor(clBtnText);
  view.setVisType(0);
  view.setWindowFFTType(0);
  view.setScaleXVisible(false);
  view.setScaleYVisible(false);
}

void SetUpLevelBar(TSonelAmpBar& bar) {
  bar.setBackColor(0x003A3C30);
  bar.setBorderColor(0x00808080);
  bar.setBorderStyle(1);
  bar.setStyle(1);
  bar.setTickColor(0x00DB843A);
  bar.setTickBackColor(0x00DB843A);
  bar.setPickColor(0x000000FF);
  bar.setOrientation(1);
  bar.setMax(100);
  bar.setMin(0);
  bar.setValue(0);
  bar.setSpeed(10.0);
}

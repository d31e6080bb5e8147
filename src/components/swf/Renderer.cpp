/*
 * Fits the stage into a target and fills a target with the background colour.
 */
#include "components/swf/Renderer.h"

#include <algorithm>

namespace lumavant::swf {

Matrix ShowAllMatrix(const TwipRect& stage, int targetWidth, int targetHeight) {
  const double stageWidth = double(stage.XMax) - stage.XMin;
  const double stageHeight = double(stage.YMax) - stage.YMin;
  // The smaller ratio wins so that both sides fit: 2000 by 1000 twips in 200 by 200 pixels scale
  // by 0.1, leaving bands of 50 above and below.
  const double scale = std::min(targetWidth / stageWidth, targetHeight / stageHeight);
  Matrix m;
  m.A = m.D = scale;
  m.Tx = (targetWidth - stageWidth * scale) / 2 - stage.XMin * scale;
  m.Ty = (targetHeight - stageHeight * scale) / 2 - stage.YMin * scale;
  return m;
}

void Renderer::Render(const Timeline& /*root*/, Color background, Bitmap& target,
                      Quality /*quality*/) {
  std::fill(target.Pixels.begin(), target.Pixels.end(),
            MakePixel(background.R, background.G, background.B));
}

}  // namespace lumavant::swf

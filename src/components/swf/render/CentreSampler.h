#pragma once
// Aliased filling by one sample a pixel: a pixel takes a style when its centre is inside that
// style's area, by the fill rule. A centre on an edge belongs to the area on its right and below
// (the top-left rule), so two shapes that share an edge never both take, or both miss, a pixel.
// Edges carry a style on each side, as the compound rasteriser's do.

#include <algorithm>
#include <vector>

namespace lumavant::swf::core {

// Pixels x0..x1 (x1 excluded) of row y take `style`.
struct SampledSpan {
  int X0, X1, Style;
};

class CentreSampler {
 public:
  void Reset(bool nonZero);
  void AddEdge(double x0, double y0, double x1, double y1, int left, int right);
  bool Empty() const { return edges_.empty(); }

  // Calls emit(y, spans) for every row of the clip that has spans, with the row's spans in
  // drawing order (left to right, and where styles overlap the lower style first).
  template <class Emit>
  void Sweep(int left, int top, int right, int bottom, Emit&& emit);

  // The rows and columns the edges reach (empty when none), clipped.
  void Bounds(int& left, int& top, int& right, int& bottom) const;

 private:
  struct Edge {
    double X0, Y0, X1, Y1;  // Y0 < Y1
    int Direction;          // +1 when it went down, -1 when it went up
    int Left, Right;
    int FirstRow, EndRow;  // the rows whose centres it crosses
  };
  struct Crossing {
    double X;
    const Edge* E;
  };
  void Row(int y, int left, int right, std::vector<SampledSpan>& spans);

  std::vector<Edge> edges_;
  std::vector<const Edge*> active_;
  std::vector<Crossing> crossings_;
  std::vector<int> winding_;
  std::vector<int> inside_;  // styles now in, kept sorted
  bool nonZero_ = false;
  double minX_ = 0, maxX_ = 0;
};

template <class Emit>
void CentreSampler::Sweep(int left, int top, int right, int bottom, Emit&& emit) {
  std::vector<const Edge*> order;
  order.reserve(edges_.size());
  for (const Edge& e : edges_) {
    if (e.EndRow > top && e.FirstRow < bottom && e.FirstRow < e.EndRow) {
      order.push_back(&e);
    }
  }
  std::sort(order.begin(), order.end(),
            [](const Edge* a, const Edge* b) { return a->FirstRow < b->FirstRow; });
  active_.clear();
  std::vector<SampledSpan> spans;
  std::size_t next = 0;
  const int first = order.empty() ? bottom : std::max(top, order.front()->FirstRow);
  for (int y = first; y < bottom; ++y) {
    while (next < order.size() && order[next]->FirstRow <= y) {
      active_.push_back(order[next++]);
    }
    std::erase_if(active_, [y](const Edge* e) { return e->EndRow <= y; });
    if (active_.empty()) {
      if (next == order.size()) {
        break;
      }
      continue;
    }
    spans.clear();
    Row(y, left, right, spans);
    if (!spans.empty()) {
      emit(y, spans);
    }
  }
}

}  // namespace lumavant::swf::core

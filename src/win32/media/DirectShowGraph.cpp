/*
 * Wraps the DirectShow calls the players share. Building a graph and rendering a file throw
 * MediaError with the HRESULT in its text, since nothing can play without them. The queries for
 * length, position and filter names instead answer with nothing or with what they have, so a
 * caller can go on without them.
 */
#include "win32/media/DirectShowGraph.h"

#include <cstdio>
#include <iterator>

#include "show/MediaPlayers.h"

namespace lumavant {

std::wstring WidePath(const std::string& text) {
  if (text.empty())
    return std::wstring();
  // The length is passed explicitly, so the count has no terminator in it and the string gets no
  // stray null at its end.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(std::size_t(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), length);
  return wide;
}

ComPtr<IGraphBuilder> CreateFilterGraph() {
  ComPtr<IGraphBuilder> graph;
  const HRESULT result = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IGraphBuilder, graph.PutVoid());
  if (FAILED(result))
    throw MediaError("DirectShow is not available (" + HResultText(result) + ").");
  return graph;
}

void RenderFileInto(IGraphBuilder* graph, const std::string& path) {
  const std::wstring wide = WidePath(path);
  const HRESULT result = graph->RenderFile(wide.c_str(), nullptr);
  if (FAILED(result))
    throw MediaError("Cannot play " + path + " (" + HResultText(result) + ").");
}

std::optional<std::int64_t> GraphDuration(IGraphBuilder* graph) {
  ComPtr<IMediaSeeking> seeking;
  LONGLONG duration = 0;
  // The order matters: seeking is used only once the query has filled it. A length of zero or less
  // counts as unknown.
  if (FAILED(graph->QueryInterface(IID_IMediaSeeking, seeking.PutVoid())) ||
      FAILED(seeking->GetDuration(&duration)) || duration <= 0)
    return std::nullopt;
  return std::int64_t(duration);
}

std::optional<std::int64_t> GraphPosition(IGraphBuilder* graph) {
  ComPtr<IMediaSeeking> seeking;
  LONGLONG position = 0;
  // Unlike a length, a position of 0 is a valid answer.
  if (FAILED(graph->QueryInterface(IID_IMediaSeeking, seeking.PutVoid())) ||
      FAILED(seeking->GetCurrentPosition(&position)))
    return std::nullopt;
  return std::int64_t(position);
}

std::string FilterNames(IGraphBuilder* graph) {
  std::string names;
  ComPtr<IEnumFilters> filters;
  if (FAILED(graph->EnumFilters(filters.Put())))
    return names;
  ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.Put(), nullptr) == S_OK) {
    FILTER_INFO info{};
    if (FAILED(filter->QueryFilterInfo(&info)))
      continue;
    // QueryFilterInfo adds a reference to the graph it returns; kept, it would stop the graph from
    // ever being freed.
    if (info.pGraph)
      info.pGraph->Release();
    char name[std::size(info.achName) * 2];
    WideCharToMultiByte(CP_ACP, 0, info.achName, -1, name, int(sizeof name), nullptr, nullptr);
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  return names;
}

std::string HResultText(HRESULT result) {
  // Ten characters and the terminator fit.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

}  // namespace lumavant

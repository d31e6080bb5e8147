#pragma once
// Pieces the media players use: a new filter graph, a file rendered into it by its ANSI path,
// the length of what is rendered, and the texts of their trace lines.

#include <dshow.h>

#include <cstdint>
#include <optional>
#include <string>

#include "win32/base/ComPtr.h"

namespace lumavant {

// An ANSI path as the wide text DirectShow and Media Foundation take.
std::wstring WidePath(const std::string& path);

// Throws MediaError when the filter graph manager cannot be created.
ComPtr<IGraphBuilder> CreateFilterGraph();

// Builds the filters for every stream of the file; throws MediaError naming the file when
// nothing could be rendered.
void RenderFileInto(IGraphBuilder* graph, const std::string& path);

// The length of what the graph plays, in 100-nanosecond units; nothing when it cannot tell.
std::optional<std::int64_t> GraphDuration(IGraphBuilder* graph);

// Where the graph is, in 100-nanosecond units; nothing when it cannot tell.
std::optional<std::int64_t> GraphPosition(IGraphBuilder* graph);

// The names of the graph's filters, separated by commas, for a trace line.
std::string FilterNames(IGraphBuilder* graph);

// "0x80040265" for a trace line.
std::string HResultText(HRESULT result);

}  // namespace lumavant

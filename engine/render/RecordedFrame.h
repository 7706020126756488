#pragma once
// A frame's drawing calls kept for later: begin_frame, triangles (their vertices and
// indices copied), text, clips, end_world and present, in the order they came.
// replay() makes the same calls, in that order, on another back end.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng {

class RecordedFrame {
public:
    // Empties the frame; its buffers keep their room for the next one.
    void clear();
    bool empty() const { return commands_.empty(); }
    // The last call kept is present(): the frame is whole.
    bool whole() const { return !commands_.empty() && commands_.back().op == Op::Present; }

    void begin_frame(const FrameSetup& setup);
    void draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices, int index_count, bool lit);
    void draw_text(const std::string& font_family, int pixel_size, const std::string& text, Vec2 top_left, Color color,
                   bool lit);
    void end_world();
    void set_clip(const Rect* pixels);
    void present();

    void replay(RenderBackend& to) const;

private:
    enum class Op : uint8_t { Begin, Triangles, Text, EndWorld, Clip, NoClip, Present };
    struct Command {
        explicit Command(Op o) : op(o) {}
        Op op;
        bool lit = false;
        int value = 0;           // Triangles: the texture; Text: the pixel size; Begin: the setup
        uint32_t first = 0;      // Triangles: the first vertex; Text: the font's string (the text's is next)
        uint32_t count = 0;      // Triangles: vertices
        uint32_t first_index = 0, index_count = 0;
        Vec2 at;                 // Text: top left
        Color color;             // Text
        Rect clip;               // Clip
    };
    uint32_t keep(const std::string& s);

    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<FrameSetup> setups_;
    size_t setups_used_ = 0;
    std::vector<std::string> strings_;  // slots reused frame after frame
    size_t strings_used_ = 0;
};

}  // namespace eng

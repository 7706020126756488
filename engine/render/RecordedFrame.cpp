/*
 * Stores drawing calls as a list of small commands whose bulky arguments lie in shared side
 * arrays, referred to by index rather than by pointer, so the arrays may grow while recording.
 * replay() walks the commands and reads the arguments back without changing anything. Texture
 * numbers are passed on as recorded, so the receiving back end must know them by the same numbers.
 */
#include "engine/render/RecordedFrame.h"

namespace eng {

void RecordedFrame::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    // Only the used counts go back to zero: the setups and strings stay alive, so that assigning
    // over them can reuse their memory.
    setups_used_ = 0;
    strings_used_ = 0;
}

uint32_t RecordedFrame::keep(const std::string& s) {
    if (strings_used_ == strings_.size()) strings_.emplace_back();
    strings_[strings_used_] = s;
    return static_cast<uint32_t>(strings_used_++);
}

void RecordedFrame::begin_frame(const FrameSetup& setup) {
    if (setups_used_ == setups_.size()) setups_.emplace_back();
    setups_[setups_used_] = setup;
    Command c{Op::Begin};
    // The command holds the setup's index, taken before the count moves on.
    c.value = static_cast<int>(setups_used_++);
    commands_.push_back(c);
}

void RecordedFrame::draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices,
                                   int index_count, bool lit) {
    Command c{Op::Triangles};
    c.lit = lit;
    c.value = texture;
    // Offsets are taken before the data is appended. The indices themselves stay relative to this
    // call's own vertices, so they need no shifting, here or in replay().
    c.first = static_cast<uint32_t>(vertices_.size());
    c.count = static_cast<uint32_t>(vertex_count > 0 ? vertex_count : 0);
    c.first_index = static_cast<uint32_t>(indices_.size());
    c.index_count = static_cast<uint32_t>(index_count > 0 ? index_count : 0);
    // A null array is recorded as a count of zero, so replay() never reads past what was stored.
    if (v) vertices_.insert(vertices_.end(), v, v + c.count);
    else c.count = 0;
    if (indices) indices_.insert(indices_.end(), indices, indices + c.index_count);
    else c.index_count = 0;
    commands_.push_back(c);
}

void RecordedFrame::draw_text(const std::string& font_family, int pixel_size, const std::string& text,
                              Vec2 top_left, Color color, bool lit) {
    Command c{Op::Text};
    c.lit = lit;
    c.value = pixel_size;
    c.first = keep(font_family);
    // Must directly follow the font's keep(): replay() finds the text at first + 1.
    keep(text);
    c.at = top_left;
    c.color = color;
    commands_.push_back(c);
}

void RecordedFrame::end_world() { commands_.push_back(Command(Op::EndWorld)); }

void RecordedFrame::set_clip(const Rect* pixels) {
    Command c{pixels ? Op::Clip : Op::NoClip};
    // The rectangle is copied, since the caller's pointer need not outlive the call.
    if (pixels) c.clip = *pixels;
    commands_.push_back(c);
}

void RecordedFrame::present() { commands_.push_back(Command(Op::Present)); }

void RecordedFrame::replay(RenderBackend& to) const {
    for (const Command& c : commands_) {
        switch (c.op) {
        case Op::Begin:
            to.begin_frame(setups_[static_cast<size_t>(c.value)]);
            break;
        case Op::Triangles:
            // A call with nothing in it still goes through, as it came.
            to.draw_triangles(c.value, c.count ? &vertices_[c.first] : nullptr, static_cast<int>(c.count),
                              c.index_count ? &indices_[c.first_index] : nullptr, static_cast<int>(c.index_count),
                              c.lit);
            break;
        case Op::Text:
            to.draw_text(strings_[c.first], c.value, strings_[c.first + 1], c.at, c.color, c.lit);
            break;
        case Op::EndWorld:
            to.end_world();
            break;
        case Op::Clip:
            to.set_clip(&c.clip);
            break;
        case Op::NoClip:
            to.set_clip(nullptr);
            break;
        case Op::Present:
            to.present();
            break;
        }
    }
}

}  // namespace eng

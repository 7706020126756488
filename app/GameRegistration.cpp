// Anchors the game library; component types register themselves from their own files.
namespace vexlo {
void link_game() {}
}  // namespace vexlo

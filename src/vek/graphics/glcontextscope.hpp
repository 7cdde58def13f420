#pragma once

#include "vek/core/noncopyable.hpp"

#include <SFML/Window/GlResource.hpp>

namespace vek::gfx {

// Holds SFML's per-thread OpenGL context record for as long as it lives. Without one, every
// texture switch while drawing makes and frees that record (a heap allocation each); a frame
// drawn inside a scope reuses the one it holds. Draws nothing and changes no OpenGL state: when
// the thread has a window's context active, as the frame loop has, the record only counts its
// users.
class GlContextScope : private sf::GlResource, public core::NonCopyable
{
public:
    GlContextScope() = default;

private:
    sf::GlResource::TransientContextLock m_lock;
};

}  // namespace vek::gfx

/*
 * Translates the material's blend factors into the constants that OpenGL's blend functions take.
 */
#pragma once
// Material numbers to GL enums (header-only so tests can check the table).

#include <epoxy/gl.h>

#include "engine/render/material.h"

namespace eng::internal {

inline GLenum ToGlBlend(BlendFactor f) {
    // With no default label, compilers can warn when a new BlendFactor has no case here.
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    // An enum variable can hold a number that matches no enumerator, for instance after a cast;
    // such a value blends as One.
    return GL_ONE;
}

}  // namespace eng::internal

/*
 * Issues GL draws for ShaderPass and Geometry pairs, keeping every bound piece of GL state in a
 * DrawContextState so redundant binds are skipped. SetTargets turns a TargetSet into a framebuffer
 * cached by its attachments; Draw and DrawFullScreen then bind geometry, render state, shaders
 * with their constant buffers, textures and samplers before the call. Constant-buffer values are
 * copied into a uniform ring and bound by range, and textures are unbound lazily on the next bind.
 * UnbindTargets defers framebuffer 0 to the next draw, InvalidateState makes all cached bindings
 * unknown, and ForgetTexture and ForgetBuffer must be told of deleted objects so stale
 * framebuffers and vertex bindings are not reused.
 */
#include "render/DrawContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "render/Adapter.h"
#include "render/ConstantBuffer.h"
#include "render/Diagnostics.h"
#include "render/DrawCall.h"
#include "render/Geometry.h"
#include "render/GpuResource.h"
#include "render/PassProfiler.h"
#include "render/RenderState.h"
#include "render/Sampler.h"
#include "render/ShaderPass.h"
#include "render/TargetSet.h"
#include "render/VertexLayout.h"
#include "render/detail/GlState.h"
#include "render/detail/GlTables.h"

namespace orvane {
namespace {

// Size of the ring every constant buffer's values are copied into: 16 << 20 bytes is 16 MiB.
constexpr size_t kUniformRingBytes = 16u << 20;

// Cube maps and 2D arrays are attached one layer at a time, chosen by the target set's face.
bool IsLayered(const GpuResource& r) {
  return r.kind == ResourceKind::kCubeMap || r.kind == ResourceKind::kTexture2DArray;
}

// Colour targets count only up to the first null one; the face enters the key only when a colour
// target is layered, so flat targets with different faces share one framebuffer.
detail::FramebufferKey KeyOf(const TargetSet& targets) {
  detail::FramebufferKey key;
  bool layered = false;
  for (size_t i = 0; i < 4 && targets.color[i]; ++i) {
    key.color[i] = targets.color[i]->object;
    layered = layered || IsLayered(*targets.color[i]);
  }
  key.depth = targets.depth ? targets.depth->object : 0;
  key.face = layered ? targets.face : 0;
  return key;
}

void AttachColor(GLuint framebuffer, GLenum attachment, const GpuResource& target, GLint face) {
  if (IsLayered(target)) {
    // A face outside the layers is pulled to the nearest one: with arraySize 6, face 9 attaches
    // slice 5 and face -1 attaches slice 0.
    const GLint slice = std::clamp<GLint>(face, 0, static_cast<GLint>(target.desc.arraySize) - 1);
    glNamedFramebufferTextureLayer(framebuffer, attachment, target.object, 0, slice);
  } else {
    glNamedFramebufferTexture(framebuffer, attachment, target.object, 0);
  }
}

GLuint MakeFramebuffer(const TargetSet& targets, GLint face) {
  GLuint framebuffer = 0;
  glCreateFramebuffers(1, &framebuffer);
  GLenum drawBuffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
  GLsizei count = 0;
  // Colour targets fill attachments 0, 1, ... without gaps and stop at the first null, as KeyOf
  // does.
  for (; count < 4 && targets.color[count]; ++count) {
    drawBuffers[count] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(count);
    AttachColor(framebuffer, drawBuffers[count], *targets.color[count], face);
  }
  if (targets.depth) {
    // Depth formats carrying stencil go on the combined attachment so the stencil is attached too.
    const GLenum attachment = FormatHasStencil(targets.depth->desc.format)
                                  ? GL_DEPTH_STENCIL_ATTACHMENT
                                  : GL_DEPTH_ATTACHMENT;
    glNamedFramebufferTexture(framebuffer, attachment, targets.depth->object, 0);
  }
  // A depth-only set selects no colour buffer to draw into.
  if (count > 0)
    glNamedFramebufferDrawBuffers(framebuffer, count, drawBuffers);
  else
    glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
  const GLenum status = glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER);
  // An incomplete framebuffer is only reported; it is still returned and cached, so the message
  // comes once per target combination.
  if (status != GL_FRAMEBUFFER_COMPLETE)
    DebugPrint("SetTargets: incomplete target set (0x%X)\n", status);
  return framebuffer;
}

void ClearTargets(GLuint framebuffer, const TargetSet& targets) {
  // Every colour attachment up to the first null target gets the same clear colour.
  if (targets.clearFlags & kClearColor)
    for (GLint i = 0; i < 4 && targets.color[i]; ++i)
      glClearNamedFramebufferfv(framebuffer, GL_COLOR, i, targets.clearColor);
  if ((targets.clearFlags & kClearDepthStencil) && targets.depth) {
    // Depth and stencil of a combined format are cleared in one call; otherwise only depth is.
    if (FormatHasStencil(targets.depth->desc.format))
      glClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, targets.clearDepth,
                                targets.clearStencil);
    else
      glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &targets.clearDepth);
  }
}

}  // namespace

DrawContext::DrawContext(Adapter* adapter)
    : adapter_(adapter), state_(std::make_unique<detail::DrawContextState>()) {
  detail::DrawContextState& st = *state_;
  // Recorded before the first Apply below.
  st.hasPolygonOffsetClamp = epoxy_has_gl_extension("GL_EXT_polygon_offset_clamp");
  // Forced, so every render-state setting is written once whatever the cache holds.
  st.Apply(detail::GlRenderState{}, true);
  glPatchParameteri(GL_PATCH_VERTICES, st.patchVertices);
  // The empty vertex array serves geometry without a layout and full-screen draws.
  glCreateVertexArrays(1, &st.emptyVertexArray);
  st.ring.Create(kUniformRingBytes);
}

DrawContext::~DrawContext() {
  detail::DrawContextState& st = *state_;
  // The cached framebuffers belong to this object; the textures attached to them are not deleted
  // here.
  for (auto& [key, framebuffer] : st.framebuffers) glDeleteFramebuffers(1, &framebuffer);
  glDeleteVertexArrays(1, &st.emptyVertexArray);
  st.ring.Destroy();
}

uint32_t DrawContext::FramebufferOf(const TargetSet& targets) {
  const detail::FramebufferKey key = KeyOf(targets);
  // No colour and no depth means the default framebuffer, name 0, which is never cached.
  if (key.color[0] == 0 && key.depth == 0) return 0;
  auto found = state_->framebuffers.find(key);
  if (found != state_->framebuffers.end()) return found->second;
  // A miss builds the framebuffer once; later sets with the same key reuse it until ForgetTexture
  // deletes it.
  const GLuint framebuffer = MakeFramebuffer(targets, key.face);
  state_->framebuffers.emplace(key, framebuffer);
  return framebuffer;
}

void DrawContext::SetTargets(const TargetSet& targets) {
  detail::DrawContextState& st = *state_;
  // The profiled pass starts before the bind so its label and size come from this target set.
  if (profiler_) StartProfiledPass(targets);
  const GLuint framebuffer = FramebufferOf(targets);
  // New targets cancel a pending UnbindTargets, so the next draw does not switch to framebuffer 0.
  st.targetsReleased = false;
  st.BindFramebuffer(framebuffer);
  const TargetRect& r = targets.rect;
  // Viewport and scissor take the rect as x, y, width, height; a reversed rect gets zero size,
  // e.g. left 10 and right 4 give width 0.
  const std::array<GLint, 4> rect = {r.left, r.top, std::max(r.right - r.left, 0),
                                     std::max(r.bottom - r.top, 0)};
  st.SetViewport(rect);
  st.SetScissor(rect);
  const bool clearDepth = (targets.clearFlags & kClearDepthStencil) && targets.depth;
  // Clears are skipped for the default framebuffer and while pixels are discarded.
  if (framebuffer && !pixelsDiscarded_ && ((targets.clearFlags & kClearColor) || clearDepth)) {
    st.PrepareClear();
    ClearTargets(framebuffer, targets);
  }
}

// Binding framebuffer 0 waits for the next draw, so target sets set back to back never bind 0 in
// between.
void DrawContext::UnbindTargets() {
  if (profiler_) profiler_->Stop();
  state_->targetsReleased = true;
}

void DrawContext::UnbindReleasedTargets() {
  detail::DrawContextState& st = *state_;
  if (!st.targetsReleased) return;
  st.targetsReleased = false;
  st.BindFramebuffer(0);
}

void DrawContext::SetPixelsDiscarded(bool discarded) {
  // Repeating the current value makes no GL call.
  if (discarded == pixelsDiscarded_) return;
  pixelsDiscarded_ = discarded;
  // Rasterizer discard drops primitives before rasterization: draws still run their vertex stages
  // but write no pixels.
  if (discarded)
    glEnable(GL_RASTERIZER_DISCARD);
  else
    glDisable(GL_RASTERIZER_DISCARD);
}

void DrawContext::NoteProfiledDraw(const ShaderPass& pass) {
  // Draws are labelled with the adapter's current event, else the pass name, and counted with
  // their non-null pixel-stage textures.
  const std::string& label = adapter_->CurrentEvent();
  const auto& textures = pass.textures[kStagePixel];
  const auto bound = std::count_if(textures.begin(), textures.end(), [](const GpuResource* t) { return t != nullptr; });
  profiler_->NoteDraw(label.empty() ? pass.name : label, static_cast<uint32_t>(bound));
}

void DrawContext::StartProfiledPass(const TargetSet& targets) {
  std::string label = adapter_->CurrentEvent();
  // Without an event the label describes the set, e.g. two colour targets, depth and a colour
  // clear give "(2 colour + depth, clear)".
  if (label.empty()) {
    size_t colors = 0;
    while (colors < 4 && targets.color[colors]) ++colors;
    label = "(" + std::to_string(colors) + " colour" + (targets.depth ? " + depth" : "") +
            ((targets.clearFlags & kClearColor) ? ", clear)" : ")");
  }
  profiler_->Start(std::move(label), targets.rect.right - targets.rect.left, targets.rect.bottom - targets.rect.top);
}

void DrawContext::BindState(ShaderPass& pass) {
  // A pass without state uses the adapter's default; the pointer compare skips Apply while the
  // same state object is still bound.
  const RenderState* state = pass.state ? pass.state : adapter_->defaultState;
  if (state_->boundState == state) return;
  // forceNextApply, set by InvalidateState, makes this one Apply forced; it is cleared right
  // after.
  state_->Apply(*state->gl, state_->forceNextApply);
  state_->forceNextApply = false;
  state_->boundState = state;
}

void DrawContext::BindShaders(ShaderPass& pass) {
  detail::DrawContextState& st = *state_;
  st.BindPipeline(pass.pipeline);
  // Every slot is bound, so a slot this pass leaves empty loses what an earlier pass bound there.
  for (size_t r = 0; r < kMaxConstantBuffers; ++r) {
    ConstantBuffer* buffer = pass.constantBuffers[r];
    if (!buffer) {
      st.BindUniform(r, {});
      continue;
    }
    if (!st.ring.StillValid(buffer->regionPosition_)) {
      // Never updated, or its region is about to be reused: hand the current values over again.
      buffer->regionOffset_ = st.ring.Allocate(buffer->size, buffer->regionPosition_);
      // The copy takes the values as they stand at this draw.
      std::copy_n(buffer->contents_.data(), buffer->size, st.ring.Data(buffer->regionOffset_));
    }
    st.BindUniform(r, {st.ring.buffer(), static_cast<GLintptr>(buffer->regionOffset_),
                       static_cast<GLsizeiptr>(buffer->size)});
  }
}

void DrawContext::BindResources(ShaderPass& pass) {
  detail::DrawContextState& st = *state_;
  // Stages below compute all bind from unit 0 up, so where two stages use one unit the stage later
  // in the loop wins; textures past kTextureUnits are ignored.
  for (int stage = 0; stage < kStageCompute; ++stage) {
    const auto& textures = pass.textures[stage];
    const size_t count = std::min(textures.size(), detail::kTextureUnits);
    for (size_t unit = 0; unit < count; ++unit) st.BindTexture(unit, GetShaderView(textures[unit]));
  }
  // Units still marked pending after this pass's own binds go back to 0; the loop stops once the
  // mask reads zero.
  for (size_t unit = 0; st.pendingTextureUnbind != 0 && unit < detail::kTextureUnits; ++unit)
    if (st.pendingTextureUnbind & (1u << unit)) st.BindTexture(unit, 0);
}

void DrawContext::BindSamplers(ShaderPass& pass) {
  detail::DrawContextState& st = *state_;
  for (int stage = 0; stage < kStageCompute; ++stage) {
    const auto& samplers = pass.samplers[stage];
    const size_t count = std::min(samplers.size(), detail::kTextureUnits);
    for (size_t unit = 0; unit < count; ++unit)
      st.BindSampler(unit, samplers[unit] ? samplers[unit]->object : 0);
  }
}

void DrawContext::BindPass(ShaderPass& pass) {
  // Textures come after state and shaders, and their pending unbinds can only be settled once the
  // pass's own textures are set.
  BindState(pass);
  BindShaders(pass);
  BindResources(pass);
  BindSamplers(pass);
}

void DrawContext::UnbindResources(ShaderPass& pass) {
  // Taken off lazily: the next bind clears what it does not set again, so a texture sampled by
  // draw after draw is never unbound and bound again in between.
  for (int stage = 0; stage < kStageCompute; ++stage) {
    const size_t count = std::min(pass.textures[stage].size(), detail::kTextureUnits);
    // Marks units 0 to count-1, e.g. count 3 gives 0b111; the units keep their textures until the
    // next BindResources.
    state_->pendingTextureUnbind |= (1u << count) - 1u;
  }
}

bool DrawContext::BindGeometry(Geometry& geometry) {
  detail::DrawContextState& st = *state_;
  const detail::GlTopology topology = detail::GlTopologyOf(geometry.topology);
  // An unknown topology or index format rejects the draw before any GL state changes.
  if (topology.mode == detail::kGlInvalid) return false;
  if (geometry.indexBuffer && detail::GlIndexType(geometry.indexFormat) == detail::kGlInvalid)
    return false;
  VertexLayout* layout = geometry.layout;
  if (!layout) {
    st.BindVertexArray(st.emptyVertexArray);
  } else {
    st.BindVertexArray(layout->vertexArray);
    // A changed bufferGeneration, from ForgetBuffer or InvalidateState, empties this layout's
    // cache so every slot and the index buffer are bound again even when the names match.
    if (layout->boundGeneration_ != adapter_->bufferGeneration) {
      layout->boundBuffers_.fill(UINT32_MAX);
      layout->boundIndexBuffer_ = UINT32_MAX;
      layout->boundGeneration_ = adapter_->bufferGeneration;
    }
    // Only slots whose buffer changed are rebound, at offset 0 with the layout's stride.
    for (GLuint slot = 0; slot < kVertexSlots; ++slot) {
      if (layout->boundBuffers_[slot] == geometry.vertexBuffers[slot]) continue;
      layout->boundBuffers_[slot] = geometry.vertexBuffers[slot];
      glVertexArrayVertexBuffer(layout->vertexArray, slot, geometry.vertexBuffers[slot], 0,
                                static_cast<GLsizei>(layout->strides[slot]));
    }
    if (layout->boundIndexBuffer_ != geometry.indexBuffer) {
      layout->boundIndexBuffer_ = geometry.indexBuffer;
      glVertexArrayElementBuffer(layout->vertexArray, geometry.indexBuffer);
    }
  }
  // Only patch topologies set the patch size.
  if (topology.patchVertices > 0) st.SetPatchVertices(topology.patchVertices);
  return true;
}

void DrawContext::Draw(const DrawCall& call) {
  if (!call.pass || !call.geometry || !call.pass->HasStage(kStageVertex)) return;
  Geometry& g = *call.geometry;
  // Geometry is checked first, so a rejected draw leaves targets and pass bindings untouched.
  if (!BindGeometry(g)) return;
  // A framebuffer 0 deferred by UnbindTargets is bound only now that a draw really happens.
  UnbindReleasedTargets();
  BindPass(*call.pass);
  const bool indexed = g.indexBuffer != 0;
  const uint32_t available = indexed ? g.indexCount : g.vertexCount;
  // A range reaching past the geometry is cut at its end rather than read outside the buffers.
  const uint32_t end = call.range ? std::min(call.range->end, available) : available;
  // With 100 available, range 90..120 draws 10 from 90, and range 150..160 gives first = end =
  // 100, drawing nothing.
  const uint32_t first = call.range ? std::min(call.range->first, end) : 0;
  const auto count = static_cast<GLsizei>(end - first);
  // Only bit 0 of instanced selects instancing; otherwise one instance is drawn.
  const auto instances = static_cast<GLsizei>((call.instanced & 1u) ? call.instanceCount : 1u);
  if (profiler_) NoteProfiledDraw(*call.pass);
  ++drawsIssued_;
  const GLenum mode = detail::GlTopologyOf(g.topology).mode;
  if (indexed) {
    const GLenum type = detail::GlIndexType(g.indexFormat);
    // Byte offset into the bound element buffer, e.g. firstIndex 6 and first 3 with 2-byte indices
    // give 18.
    const auto offset =
        static_cast<uintptr_t>(g.firstIndex + first) * detail::IndexBytes(g.indexFormat);
    // With an element buffer bound, GL reads the indices argument as that byte offset.
    const auto* indices = reinterpret_cast<const void*>(offset);
    const auto baseVertex = static_cast<GLint>(g.baseVertex);
    if (call.instanced & 1u)
      glDrawElementsInstancedBaseVertex(mode, count, type, indices, instances, baseVertex);
    else
      glDrawElementsBaseVertex(mode, count, type, indices, baseVertex);
  } else {
    // Without indices, baseVertex simply moves the first vertex.
    const auto start = static_cast<GLint>(g.baseVertex + first);
    if (call.instanced & 1u)
      glDrawArraysInstanced(mode, start, count, instances);
    else
      glDrawArrays(mode, start, count);
  }
  // The pass's texture units are only marked here; the next bind settles them.
  UnbindResources(*call.pass);
}

void DrawContext::DrawFullScreen(ShaderPass& pass, uint32_t vertexCount) {
  if (!pass.HasStage(kStageVertex)) return;
  // No geometry: the strip's vertexCount vertices are drawn from the empty vertex array.
  state_->BindVertexArray(state_->emptyVertexArray);
  UnbindReleasedTargets();
  BindPass(pass);
  if (profiler_) NoteProfiledDraw(pass);
  ++drawsIssued_;
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertexCount));
  UnbindResources(pass);
}

void DrawContext::Reset() {
  detail::DrawContextState& st = *state_;
  UnbindTargets();
  // Calling both binds framebuffer 0 at once instead of waiting for a draw.
  UnbindReleasedTargets();
  // Every unit goes back to empty, not only those the last pass used.
  for (size_t unit = 0; unit < detail::kTextureUnits; ++unit) {
    st.BindTexture(unit, 0);
    st.BindSampler(unit, 0);
  }
  for (size_t binding = 0; binding < detail::kUniformBindings; ++binding)
    st.BindUniform(binding, {});
  st.BindPipeline(0);
  st.BindVertexArray(st.emptyVertexArray);
}

void DrawContext::InvalidateState() {
  detail::DrawContextState& st = *state_;
  // UINT32_MAX matches no real GL name, so the next bind of each kind issues its call.
  constexpr GLuint kUnknown = UINT32_MAX;
  st.boundState = nullptr;
  st.forceNextApply = true;
  st.framebuffer = kUnknown;
  // Fills of -1 make any real viewport, scissor or patch size differ from the cache.
  st.viewport.fill(-1);
  st.scissor.fill(-1);
  st.pipeline = kUnknown;
  st.vertexArray = kUnknown;
  st.patchVertices = -1;
  for (detail::UniformBinding& binding : st.uniforms) binding.buffer = kUnknown;
  st.textures.fill(kUnknown);
  st.samplers.fill(kUnknown);
  // Pending unbinds are dropped, as every cached unit is unknown now.
  st.pendingTextureUnbind = 0;
  ++adapter_->bufferGeneration;  // vertex-array objects may hold other buffers too
}

size_t DrawContext::FramebufferCount() const { return state_->framebuffers.size(); }

void DrawContext::ForgetTexture(uint32_t texture) {
  detail::DrawContextState& st = *state_;
  for (auto it = st.framebuffers.begin(); it != st.framebuffers.end();) {
    const detail::FramebufferKey& key = it->first;
    // A cached framebuffer is deleted when the texture is any of its colour attachments or its
    // depth.
    const bool uses = key.depth == texture ||
                      std::find(key.color.begin(), key.color.end(), texture) != key.color.end();
    if (!uses) {
      ++it;
      continue;
    }
    if (st.framebuffer == it->second) st.framebuffer = 0;  // deleting the bound one binds 0
    glDeleteFramebuffers(1, &it->second);
    // erase returns the next entry, keeping the loop valid while it removes.
    it = st.framebuffers.erase(it);
  }
  // Deleting a texture takes it off every unit.
  for (GLuint& bound : st.textures)
    if (bound == texture) bound = 0;
}

// The name is ignored: raising bufferGeneration makes every layout rebind all its buffers on its
// next BindGeometry.
void DrawContext::ForgetBuffer(uint32_t) { ++adapter_->bufferGeneration; }

}  // namespace orvane

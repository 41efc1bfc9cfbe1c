/*
 * Builds one separable GL program per stage from a blob's source and reflects its uniform blocks
 * through program-interface queries. It refuses stages with too many blocks or out-of-range
 * bindings, then shares one ConstantBuffer per binding across the pass's stages. AddShader runs
 * these steps in that order and replaces the stage only after all of them succeed, then reattaches
 * every stage to the pass's program pipeline. Failures and refusals go to DebugPrint and to a
 * single process-wide string that LastCompilerMessage returns.
 */
#include "render/ShaderPass.h"

#include <epoxy/gl.h>

#include <string>

#include "render/Adapter.h"
#include "render/CompileError.h"
#include "render/ConstantBuffer.h"
#include "render/Diagnostics.h"
#include "render/LiveObjects.h"
#include "render/DrawContext.h"
#include "render/detail/GlState.h"
#include "render/detail/GlTables.h"

namespace orvane {
namespace {

// Indexed by stage number, for messages.
constexpr const char* kStageNames[kStageCount] = {"vertex",   "hull",  "domain",
                                                  "geometry", "pixel", "compute"};

// Only failures and refusals write it, so it keeps the latest one across later successful stages.
std::string& LastMessage() {
  static std::string message;
  return message;
}

// One uniform block as reflected: binding point, data size in bytes, and members with names
// already shortened by ConstantName.
struct ReflectedBlock {
  std::string name;
  GLint binding = 0;
  GLint size = 0;
  std::vector<std::pair<std::string, ConstantBuffer::Variable>> variables;
};

// length comes from GL_NAME_LENGTH and includes the terminator. The string is at least one
// character so data() is writable, then shrinks to the characters written.
std::string ResourceName(GLuint program, GLenum interface, GLuint index, GLint length) {
  std::string name(static_cast<size_t>(std::max(length, 1)), '\0');
  GLsizei written = 0;
  glGetProgramResourceName(program, interface, index, length, &written, name.data());
  name.resize(static_cast<size_t>(written));
  return name;
}

// Member names as the system sets them: "gTime" for "Block.gTime", "gArray" for "gArray[0]".
std::string ConstantName(std::string name, const std::string& blockName) {
  const std::string prefix = blockName + ".";
  // Strips the block's instance prefix: in block "Block", "Block.gTime" becomes "gTime".
  if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
  // Only a trailing "[0]" goes: "gArray[0]" becomes "gArray", while "m[1]" is left as it is.
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) name.resize(name.size() - 3);
  return name;
}

// Bytes from the member's offset to its last byte, arrays and matrix columns included.
uint32_t MemberSize(GLenum type, GLint arraySize, GLint arrayStride, GLint matrixStride,
                    bool rowMajor) {
  // A non-matrix member takes 4 bytes per row of its shape.
  const detail::GlUniformShape shape = detail::GlUniformShapeOf(type);
  uint32_t element = shape.rows * 4;
  if (shape.columns > 1) {
    // Row-major storage strides over rows, each holding columns lanes; column-major does the
    // reverse.
    const uint32_t vectors = rowMajor ? shape.rows : shape.columns;
    const uint32_t lanes = rowMajor ? shape.columns : shape.rows;
    // Example: a 4x4 shape with matrixStride 16 gives 3 * 16 + 4 * 4 = 64 bytes.
    element = (vectors - 1) * static_cast<uint32_t>(matrixStride) + lanes * 4;
  }
  // Earlier elements count by stride, the last only by its own size: an element of 4 bytes in an
  // array of 3 with stride 16 gives 4 + 2 * 16 = 36.
  if (arraySize > 1) element += static_cast<uint32_t>((arraySize - 1) * arrayStride);
  return element;
}

ConstantBuffer::Variable ReflectMember(GLuint program, GLuint index, std::string& name) {
  const GLenum props[] = {GL_NAME_LENGTH, GL_OFFSET, GL_TYPE, GL_ARRAY_SIZE, GL_ARRAY_STRIDE,
                          GL_MATRIX_STRIDE, GL_IS_ROW_MAJOR};
  GLint v[7] = {};
  // The seven properties come back in props order, so v[0] is the name length and v[6] the
  // row-major flag.
  glGetProgramResourceiv(program, GL_UNIFORM, index, 7, props, 7, nullptr, v);
  name = ResourceName(program, GL_UNIFORM, index, v[0]);
  ConstantBuffer::Variable variable;
  variable.offset = static_cast<uint32_t>(v[1]);
  variable.size = MemberSize(static_cast<GLenum>(v[2]), v[3], v[4], v[5], v[6] != 0);
  return variable;
}

// Per active block, four properties, then the member indices; each member is reflected on its own.
std::vector<ReflectedBlock> ReflectBlocks(GLuint program) {
  GLint count = 0;
  glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &count);
  std::vector<ReflectedBlock> blocks;
  for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
    const GLenum props[] = {GL_NAME_LENGTH, GL_BUFFER_BINDING, GL_BUFFER_DATA_SIZE,
                            GL_NUM_ACTIVE_VARIABLES};
    GLint v[4] = {};
    glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, i, 4, props, 4, nullptr, v);
    ReflectedBlock block;
    block.name = ResourceName(program, GL_UNIFORM_BLOCK, i, v[0]);
    block.binding = v[1];
    block.size = v[2];
    std::vector<GLint> members(static_cast<size_t>(v[3]));
    const GLenum activeVariables = GL_ACTIVE_VARIABLES;
    // The second query runs only when the block has members, since an empty vector has no storage
    // to fill.
    if (!members.empty())
      glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, i, 1, &activeVariables, v[3], nullptr,
                             members.data());
    for (GLint member : members) {
      std::string name;
      const ConstantBuffer::Variable variable =
          ReflectMember(program, static_cast<GLuint>(member), name);
      block.variables.emplace_back(ConstantName(name, block.name), variable);
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Why a stage was not added, kept for LastCompilerMessage(). A blob read from a file is named with
// the line of the first error, as live reload names it; one made in code by its stage.
void ReportStageFailure(const ShaderBlob& blob, const std::string& log) {
  // Stored before printing, so LastCompilerMessage sees the full driver log even when only its
  // first error is printed.
  LastMessage() = log;
  if (blob.file.empty()) {
    DebugPrint("Shader (%s stage) failed to compile or link:\n%s\n", kStageNames[blob.stage], log.c_str());
    return;
  }
  // For a file, the message carries the line and text that ParseCompileError takes from the log,
  // in the FILE:LINE: MESSAGE form.
  const CompileError error = ParseCompileError(log);
  DebugPrint("orvane: %s:%d: %s\n", blob.file.c_str(), error.line, error.message.c_str());
}

// Null, with the driver's log reported, when the stage does not compile or link.
GLuint BuildProgram(const ShaderBlob& blob) {
  // The copy is capped at the smaller of size and code length, and the std::string supplies the
  // terminator glCreateShaderProgramv needs.
  const std::string source(blob.code.data(),
                           static_cast<size_t>(std::min<uint64_t>(blob.size, blob.code.size())));
  const char* text = source.c_str();
  // Compiles and links in one call; compile errors end up in the program's info log.
  const GLuint program = glCreateShaderProgramv(detail::GlShaderType(blob.stage), 1, &text);
  GLint linked = GL_FALSE;
  // A null program leaves linked false, so it takes the failure path with an empty log.
  if (program) glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  GLint length = 0;
  if (program) glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program) glGetProgramInfoLog(program, length, nullptr, log.data());
  // The driver writes a terminator inside the buffer, so the log is cut at the first null.
  log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
  ReportStageFailure(blob, log);
  // The failed program is deleted so nothing of it stays; the caller gets 0.
  if (program) glDeleteProgram(program);
  return 0;
}

void ReportRefusal(const ShaderBlob& blob, const std::string& reason) {
  LastMessage() = "refused: " + reason;
  if (blob.file.empty()) {
    DebugPrint("Shader (%s stage) %s\n", kStageNames[blob.stage], LastMessage().c_str());
    return;
  }
  DebugPrint("orvane: %s:0: %s\n", blob.file.c_str(), LastMessage().c_str());
}

bool BlocksFit(const std::vector<ReflectedBlock>& blocks, const ShaderBlob& blob) {
  // More than 8 blocks is refused, whatever their bindings.
  if (blocks.size() > kMaxConstantBuffers) {
    ReportRefusal(blob, std::to_string(blocks.size()) + " uniform blocks, at most " +
                            std::to_string(kMaxConstantBuffers));
    return false;
  }
  for (const ReflectedBlock& block : blocks) {
    // Bindings must lie in 0 to 7, which also keeps AddBlocks' index into constantBuffers in
    // range.
    if (block.binding < 0 || block.binding >= static_cast<GLint>(kMaxConstantBuffers)) {
      ReportRefusal(blob, "uniform block " + block.name + " at binding " + std::to_string(block.binding) +
                              ", at most 7");
      return false;
    }
  }
  return true;
}

// Whether the block declares exactly the members of the buffer's table, at the same offsets and
// with the same sizes.
bool SameLayout(const ReflectedBlock& block, const ConstantBuffer& buffer) {
  // The count check rejects a block with extra members; the name lookups make member order
  // irrelevant.
  if (block.variables.size() != buffer.variables().size()) return false;
  for (const auto& [name, variable] : block.variables) {
    const ConstantBuffer::Variable* known = buffer.FindVariable(name);
    if (known == nullptr || known->offset != variable.offset || known->size != variable.size) return false;
  }
  return true;
}

// The first stage of the mask, the one whose declaration the buffer's table holds.
const char* DeclaringStage(uint32_t stageMask) {
  // The lowest set bit wins: mask 0b10001 (vertex and pixel) gives "vertex". An empty mask gives
  // "earlier".
  for (int32_t stage = 0; stage < kStageCount; ++stage)
    if (stageMask & (1u << stage)) return kStageNames[stage];
  return "earlier";
}

// One line per stage file (and version of it) whose shared blocks differ from the first
// declaration: the pass still loads, and that stage reads the values at the first one's offsets.
void WarnOfDifferentBlocks(const ShaderBlob& blob, const std::vector<std::string>& blocks, const char* firstStage) {
  if (blocks.empty()) return;
  std::string names;
  for (const std::string& name : blocks) names += (names.empty() ? "" : ", ") + name;
  const std::string file = blob.file.empty() ? std::string("(") + kStageNames[blob.stage] + " stage)" : blob.file;
  // The key joins the name with the full source, so each edited version of a file warns once more.
  const std::string key = file + '\n' + std::string(blob.code.begin(), blob.code.end());
  // Chooses singular or plural wording: one block "differs" and is read as "it".
  const bool one = blocks.size() == 1;
  WarnOnce(key, "orvane: %s: uniform block%s %s differ%s from the %s stage's declaration, and this stage reads %s with "
                "that layout (declare a block the same in every stage)\n",
           file.c_str(), one ? "" : "s", names.c_str(), one ? "s" : "", firstStage, one ? "it" : "them");
}

void AddBlocks(ShaderPass& pass, const std::vector<ReflectedBlock>& blocks, const ShaderBlob& blob) {
  const int32_t stage = blob.stage;
  std::vector<std::string> different;
  const char* firstStage = "vertex";
  for (const ReflectedBlock& block : blocks) {
    // A reference into the pass's array, so the assignment below stores the new buffer in the
    // pass.
    ConstantBuffer*& buffer = pass.constantBuffers[block.binding];
    if (buffer) {
      // Shared with an earlier stage, whose variable table stands.
      if (!SameLayout(block, *buffer)) {
        different.push_back(block.name);
        // With several differing blocks, the warning names the declaring stage of the last one
        // found.
        firstStage = DeclaringStage(buffer->stageMask);
      }
      // The stage bit is only ever added; a stage that is replaced later keeps its bit.
      buffer->stageMask |= 1u << stage;
      buffer->GrowTo(static_cast<uint32_t>(block.size));
      continue;
    }
    // The pass owns the buffer; its destructor deletes it. The buffer's variable table is filled
    // from this first declaring stage only.
    buffer = new ConstantBuffer(pass.adapter, static_cast<uint32_t>(block.binding), 1u << stage,
                                static_cast<uint32_t>(block.size));
    for (const auto& [name, variable] : block.variables) buffer->AddVariable(name, variable);
  }
  WarnOfDifferentBlocks(blob, different, firstStage);
}

// Hull and domain stages only together; the geometry stage when present.
void AttachStages(ShaderPass& pass) {
  // A hull or domain stage alone is attached as 0, so tessellation runs only with both.
  const bool tessellation = pass.HasStage(kStageHull) && pass.HasStage(kStageDomain);
  // Every graphics stage is set on each call, so replaced programs take effect and absent ones
  // (program 0) stay detached.
  for (int32_t stage = 0; stage < kStageCompute; ++stage) {
    const bool isTessellation = stage == kStageHull || stage == kStageDomain;
    const GLuint program = (isTessellation && !tessellation) ? 0 : pass.shaders[stage].program;
    glUseProgramStages(pass.pipeline, detail::GlStageBit(stage), program);
  }
}

}  // namespace

ShaderBlob ShaderBlob::FromText(std::string_view text, int32_t stage) {
  ShaderBlob blob;
  blob.code.assign(text.begin(), text.end());
  // size equals the text's length, and file stays empty, so messages name the stage.
  blob.size = blob.code.size();
  blob.stage = stage;
  return blob;
}

ShaderPass::ShaderPass(Adapter* owner) : adapter(owner) {
  // Each pass gets its own pipeline, deleted in the destructor.
  glCreateProgramPipelines(1, &pipeline);
  detail::CountShaderPass(1);
}

ShaderPass::~ShaderPass() {
  detail::CountShaderPass(-1);
  for (ShaderObject& shader : shaders)
    if (shader.program) glDeleteProgram(shader.program);
  // The constant buffers belong to the pass and go with it.
  for (ConstantBuffer*& buffer : constantBuffers) {
    delete buffer;
    buffer = nullptr;
  }
  // Deleting the bound pipeline unbinds it; the shadow must not keep the name, which GL reuses.
  detail::DrawContextState& bound = adapter->drawContext->state();
  if (bound.pipeline == pipeline) bound.pipeline = 0;
  glDeleteProgramPipelines(1, &pipeline);
}

ShaderPass* CreateShaderPass(Adapter* adapter) { return new ShaderPass(adapter); }

bool AddShader(ShaderPass* pass, const ShaderBlob& blob) {
  // Compute (5) and out-of-range stages are refused, as is a null pass.
  if (!pass || blob.stage < 0 || blob.stage >= kStageCompute) {
    DebugPrint("AddShader: stage %d cannot be added to a pass\n", blob.stage);
    return false;
  }
  const GLuint program = BuildProgram(blob);
  // Build, reflect and check all precede the replacement, so a failing stage leaves the pass's
  // previous program for that stage in place.
  if (!program) return false;
  const std::vector<ReflectedBlock> blocks = ReflectBlocks(program);
  if (!BlocksFit(blocks, blob)) {
    glDeleteProgram(program);
    return false;
  }
  ShaderObject& shader = pass->shaders[blob.stage];
  // The replaced program is deleted here; the new one is then owned by the pass.
  if (shader.program) glDeleteProgram(shader.program);
  shader = {program, pass->adapter, blob.stage};
  // Blocks must be added before reattaching stages, and shared blocks keep the layout already
  // recorded.
  AddBlocks(*pass, blocks, blob);
  AttachStages(*pass);
  return true;
}

void SetTexture(ShaderPass* pass, uint32_t textureRegister, GpuResource* texture,
                Sampler* sampler) {
  if (!pass) return;
  // Registers 0 to 15 only; the message names 15 as the limit.
  if (textureRegister >= kMaxTextureRegisters) {
    DebugPrint("SetTexture: register %u refused, at most %u\n", textureRegister,
               kMaxTextureRegisters - 1);
    return;
  }
  auto& textures = pass->textures[kStagePixel];
  auto& samplers = pass->samplers[kStagePixel];
  // Growing fills the gap with null: register 3 on empty lists gives four entries, with entries 0
  // to 2 null.
  if (textures.size() <= textureRegister) textures.resize(textureRegister + 1, nullptr);
  if (samplers.size() <= textureRegister) samplers.resize(textureRegister + 1, nullptr);
  textures[textureRegister] = texture;
  samplers[textureRegister] = sampler;
}

void SetState(ShaderPass* pass, RenderState* state) {
  // A null state is stored as given and means the adapter's default state.
  if (pass) pass->state = state;
}

void DestroyShaderPass(ShaderPass* pass) { delete pass; }

const std::string& LastCompilerMessage() { return LastMessage(); }

}  // namespace orvane

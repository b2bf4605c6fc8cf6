#include "engine_fixture.h"

#include <cmath>

#include "engine/symbol.h"

namespace engine_test {

Recorder& rec() {
  static Recorder r;
  return r;
}

void ErrorCallback(PluginInfoRec*, ExpressionErrorRec* err) { rec().errors.push_back(*err); }

void IndexedCallback(PluginInfoRec*, value* v, int32_t frame) {
  rec().indexedFrames.push_back(frame);
  const int32_t keep = v->member;
  v->member = 0;
  if (v->tag == value_VECTOR) v->setVector({frame * 10.0, frame * 10.0, frame * 10.0});
  else v->setFloat(frame * 10.0);
  v->setMember(keep);
}

namespace {
bool StrictSyntax(CalculatorDataRec*) { return rec().strict; }
bool LinkChannel(CalculatorDataRec*, const char* name) {
  rec().linked.emplace_back(name);
  return rec().linkMovesText;
}
bool SetBufferValue(void* buffer, uint32_t, double values[4]) {
  std::memcpy(buffer, values, 4 * sizeof(double));
  return true;
}
bool EscapePoll() {
  Recorder& r = rec();
  ++r.polls;
  return r.escapeAfterPolls >= 0 && r.polls > r.escapeAfterPolls;
}
int32_t HostProc(uint32_t selector, int32_t size, void* record) {
  if (selector == fourcc("SCHK") && size == int32_t(sizeof(HostSetChannelKeyRec))) {
    auto* key = static_cast<HostSetChannelKeyRec*>(record);
    rec().keys.push_back(*key);
    const double* d = static_cast<const double*>(key->theData);
    rec().keyValues.push_back({d[0], d[1], d[2], d[3]});
  }
  return 0;
}
}  // namespace

void EngineTest::SetUp() {
  rec() = Recorder{};
  initUserVars();
  initSystemVars();
  link_ = {&StrictSyntax, &LinkChannel, &SetBufferValue};
  setEngineCoreLink(&link_);
  setEscapePoll(&EscapePoll);
  global_setup_phase = false;
  info_.theHostProc = &HostProc;
  info_.theHostReference = reinterpret_cast<void*>(0x1234);
}

void EngineTest::TearDown() {
  state_.reset();
  freeUserVars();
  freeSystemVars();
  setEngineCoreLink(nullptr);
  setEscapePoll(nullptr);
  global_setup_phase = false;
}

bool EngineTest::run(const std::string& text, int32_t frame) {
  freeUserVars();
  state_ = std::make_unique<calcDataRec>();
  textBuffer_ = text;
  records_.assign(sources_.size(), NamedValueRec{});
  channels_.assign(sources_.size(), ChannelRec{});
  for (size_t i = 0; i < sources_.size(); ++i) {
    NamedValueRec& r = records_[i];
    const Source& s = sources_[i];
    r.name[0] = uint8_t(s.name.size());
    std::memcpy(r.name + 1, s.name.data(), s.name.size());
    r.value[0] = s.x;
    r.value[1] = s.y;
    r.value[2] = s.z;
    r.value[3] = s.a;
    r.type = s.type;
    channels_[i].chanID.channelnum = int32_t(100 + i);
    r.channelRec = &channels_[i];
    r.object = reinterpret_cast<void*>(uintptr_t(0x5000 + i));
    r.channelType = int32_t(s.type == 2 ? fourcc("CORD") : fourcc("REAL"));
  }
  calcData_ = CalculatorDataRec{};
  calcData_.validID1 = kCalculatorValidID1;
  calcData_.validID2 = kCalculatorValidID2;
  calcData_.theInfo = &info_;
  calcData_.formel = textBuffer_.data();
  calcData_.countSource = int32_t(records_.size());
  calcData_.sourceValues = records_.data();
  calcData_.frame = frame;
  calcData_.fps = 25;
  calcData_.time = frame / 25.0;
  calcData_.childGroups = 3;
  calcData_.IndexedVariableCallback = &IndexedCallback;
  calcData_.ErrorCallback = &ErrorCallback;
  calcData_.synchedToFrame = -1;
  state_->CalcData = &calcData_;
  return calc(state_.get());
}

value* EngineTest::var(const char* name) {
  symbol* s = findUserSymbol(name);
  return s ? &s->real_symbol->val : nullptr;
}

std::string EngineTest::middle() const {
  const unsigned char* m = lastError().textExpressionMiddle;
  return std::string(reinterpret_cast<const char*>(m + 1), m[0]);
}

}  // namespace engine_test

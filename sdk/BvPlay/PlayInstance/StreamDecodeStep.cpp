// The decode step's decoder, pool worker and CPU place.
#include "StreamDecodeStep.h"

#include "Common/CpuStepGate.h"
#include "Common/Decoder/FFmpegDecoderBase.h"
#include "Common/TaskPool.h"

bool StreamDecodeStep::addLocked(long (*task)(void*), void* self)
{
    // Set before the pool is given the task and taken back on refusal, so no step stays marked
    // that will never run.
    m_scheduled = true;
    if (sl_task_add_affine(task, self, &m_worker) != 0) {
        m_scheduled = false;
        return false;
    }
    return true;
}

int StreamDecodeStep::decode(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__& dec, const std::atomic<bool>& running,
                             int reduceWidth, int reduceHeight)
{
    m_decoder.SetReductionTarget(reduceWidth, reduceHeight);
    // A local, so it lives until the decode below has returned; without a place the decoder is not
    // called at all.
    bvcommon::CpuStep cpu(running);
    return cpu.held() ? m_decoder.DecodeVideoFrame(frame, &dec, true, true) : -1;
}

void StreamDecodeStep::releaseDecoderFrame(__BV_DEC_FRAME_S__& dec)
{
    if (dec.decoderFrame)
        CFFmpegDecoderBase::BvFreeAVFrame(static_cast<unsigned char*>(dec.decoderFrame));
    // Cleared so that a second call on the same picture does nothing.
    dec.decoderFrame = nullptr;
}

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <optional>

// Cost of the editor window on the message thread: opening it (the images decoded the first time, from
// the cache after that) and a full repaint at its largest size in the software renderer. Without a
// display the editor opens at 1 x 1, so each benchmark gives it its size as a host's window would.

namespace
{
constexpr int largestWidth = 1700;
constexpr int largestHeight = 480;

// Opening as a host does, up to the window's first layout at the default size of a 1920 x 1080 display.
void openEditor (KestrelAudioProcessor& processor, std::optional<KestrelAudioProcessorEditor>& editor)
{
    editor.emplace (processor);
    editor->setSize (1339, 378);
}

void closeEditor (KestrelAudioProcessor& processor, std::optional<KestrelAudioProcessorEditor>& editor)
{
    if (editor.has_value())
    {
        processor.editorBeingDeleted (&*editor);
        editor.reset();
    }
}

// Argument 0: the first editor of a session, every image decoded from its PNG; 1: every editor after
// the first, the images from the cache.
void editorOpening (benchmark::State& state)
{
    const auto cached = state.range (0) == 1;
    KestrelAudioProcessor processor;
    std::optional<KestrelAudioProcessorEditor> editor;
    openEditor (processor, editor);

    for (auto _ : state)
    {
        state.PauseTiming();
        closeEditor (processor, editor);

        if (! cached)
            juce::ImageCache::releaseUnusedImages();

        state.ResumeTiming();

        openEditor (processor, editor);
        benchmark::DoNotOptimize (editor->getWidth());
    }

    closeEditor (processor, editor);
}

// The whole window painted, as after it was uncovered.
void editorPaint (benchmark::State& state)
{
    KestrelAudioProcessor processor;
    std::optional<KestrelAudioProcessorEditor> editor;
    editor.emplace (processor);
    editor->gui.stopTimer();
    editor->menuBar.stopTimer();
    editor->setSize (largestWidth, largestHeight);

    // An opaque window's back buffer, as the framework's peers paint into.
    juce::Image canvas (juce::Image::RGB, largestWidth, largestHeight, false);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas.getPixelAt (largestWidth / 2, largestHeight / 2));
    }

    closeEditor (processor, editor);
}
} // namespace

BENCHMARK (editorOpening)->ArgName ("cached")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorPaint)->Unit (benchmark::kMillisecond);

#include "measure/mark_search.h"

#include <opencv2/imgproc.hpp>

namespace {

// The reduced frame keeps at least this much: a whole-frame search there costs no
// more than one at 640 x 480.
const int REDUCED_MIN_WIDTH = 640;
const int REDUCED_MIN_HEIGHT = 480;
// The smallest template track_mark takes.
const int SMALLEST_TEMPLATE = 16;

cv::Mat g_frame_grey;
cv::Mat g_reduced_frame;

int reduction_factor(const cv::Mat &frame, const cv::Mat &patch)
{
    int factor = frame.cols / REDUCED_MIN_WIDTH;
    if (frame.rows / REDUCED_MIN_HEIGHT < factor)
        factor = frame.rows / REDUCED_MIN_HEIGHT;
    if (patch.rows / SMALLEST_TEMPLATE < factor)
        factor = patch.rows / SMALLEST_TEMPLATE;
    return factor;
}

// A pixel centre of the full frame in the frame reduced by `factor`, and back.
double reduced(double full, int factor)
{
    return (full + 0.5) / factor - 0.5;
}

double full_size(double reduced_coordinate, int factor)
{
    return (reduced_coordinate + 0.5) * factor - 0.5;
}

} // namespace

void track_mark_in_frame(const cv::Mat &frame, const MarkTemplate *mark, const MarkTrackOptions *options,
                         MarkPosition *position)
{
    const bool usable = !frame.empty() && frame.dims == 2 && frame.depth() == CV_8U &&
                        (frame.channels() == 1 || frame.channels() == 3) && mark && !mark->patch.empty() &&
                        mark->patch.type() == CV_8UC1 && options && options->search_radius == 0;
    const int factor = usable ? reduction_factor(frame, mark->patch) : 1;
    if (factor < 2) {
        track_mark(frame, mark, options, position);
        return;
    }
    MarkTemplate small_mark;
    try {
        const cv::Mat *grey = &frame;
        if (frame.channels() == 3) {
            cv::cvtColor(frame, g_frame_grey, cv::COLOR_BGR2GRAY);
            grey = &g_frame_grey;
        }
        cv::resize(*grey, g_reduced_frame, cv::Size(frame.cols / factor, frame.rows / factor), 0, 0, cv::INTER_AREA);
        cv::resize(mark->patch, small_mark.patch, cv::Size(mark->patch.cols / factor, mark->patch.rows / factor), 0,
                   0, cv::INTER_AREA);
        small_mark.origin.x = reduced(mark->origin.x, factor);
        small_mark.origin.y = reduced(mark->origin.y, factor);
        MarkPosition found;
        track_mark(g_reduced_frame, &small_mark, options, &found);
        if (!found.found) {
            *position = found;
            return;
        }
        // Found to a fraction of a reduced pixel: a few full-size pixels round it hold it.
        MarkTemplate near_mark = {mark->patch, {full_size(found.position.x, factor), full_size(found.position.y, factor)}};
        MarkTrackOptions near_options = *options;
        near_options.search_radius = 2.0 * factor + 2;
        track_mark(*grey, &near_mark, &near_options, position);
    } catch (const std::exception &) {
        *position = MarkPosition();
        position->reason = MEASURE_NO_MEMORY;
    }
}

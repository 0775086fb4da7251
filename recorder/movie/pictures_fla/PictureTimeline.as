package pictures_fla {
    import flash.display.MovieClip;

    /**
     * The main timeline of a recording made of pictures. A lesson is played once: it stops at its last
     * frame, in any player, rather than start again.
     */
    public class PictureTimeline extends MovieClip {
        public function PictureTimeline() {
            addFrameScript(totalFrames - 1, stop);
        }
    }
}

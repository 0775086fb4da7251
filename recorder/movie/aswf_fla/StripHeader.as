package aswf_fla {
    /**
     * A strip is a lossless bitmap in an outline, then perhaps a JPEG bitmap. The outline's colour marks it
     * and gives the widths of the two.
     */
    internal final class StripHeader {
        /** On each side of the lossless bitmap, with the outline in it. */
        public static const MARGIN:int = 2;

        private static const BLUE:int = 177;

        public var colour:int;
        /** Where the lossless bitmap starts in a drawing of the timeline. */
        public var clipx:int;
        public var gBmpw:int;
        public var gJpegw:int;

        /** Null when the colour is not that of an outline. */
        public static function fromColour(colour:int, clipx:int):StripHeader {
            if ((colour & 0xFF) != BLUE) return null;
            const strip:StripHeader = new StripHeader();
            strip.colour = colour;
            strip.clipx = clipx;
            strip.gBmpw = (colour >> 16 & 0xFF) * ScreenDecoder.BLOCK;
            strip.gJpegw = (colour >> 8 & 0xFF) * ScreenDecoder.MACROBLOCK;
            return strip;
        }

        public function get jpegLeft():int {
            return clipx + gBmpw + MARGIN;
        }

        /** Where the next strip's outline starts. */
        public function get right():int {
            return jpegLeft + gJpegw;
        }
    }
}

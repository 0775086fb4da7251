package aswf_fla {
    import flash.display.BitmapData;
    import flash.geom.Rectangle;
    import flash.utils.ByteArray;

    /**
     * Walks along the strips, which lie side by side in the order of their frames, and hands each to the
     * decoder. A strip is a lossless bitmap in an outline, then perhaps a JPEG bitmap. The outline's
     * colour gives the widths of the two.
     */
    internal final class StripScanner {
        // Holds the lossless bitmap of the largest capture.
        private static const SCRATCH_WIDTH:int = 600;
        // Between the picture and the first strip, and on each side of a lossless bitmap.
        private static const MARGIN:int = 2;
        private static const HEADER_BLUE:int = 177;
        private static const MAX_REGIONS:int = 16;

        // One drawing of the timeline serves every strip that fits into it.
        private const bmpD:BitmapData = new BitmapData(SCRATCH_WIDTH, TimelineCamera.STRIP_HEIGHT, true);
        private const headers:BitmapData = new BitmapData(SCRATCH_WIDTH, 1, true);
        private var camera:TimelineCamera;
        private var decoder:ScreenDecoder;
        private var firstStrip:int;
        /** The translation that brings the next strip to x = 0. */
        private var frampos:int;
        /** Where its lossless bitmap starts in bmpD. */
        private var clipx:int;
        private var gBmpw:int;
        private var gJpegw:int;

        public function StripScanner(camera:TimelineCamera, decoder:ScreenDecoder, pictureWidth:int) {
            this.camera = camera;
            this.decoder = decoder;
            firstStrip = pictureWidth + MARGIN;
            restart();
        }

        public function restart():void {
            frampos = -firstStrip;
        }

        /** Decodes every strip that has come onto the timeline since the last call. */
        public function readStrips():void {
            while (drawStrips() && readDrawnStrips()) {}
        }

        /** Draws the timeline from the next strip on; false when there is none. */
        private function drawStrips():Boolean {
            clipx = MARGIN;
            camera.drawLines(headers, -frampos, 0);
            if (!readHeader() || !fitsDrawing()) return false;
            camera.drawBitmaps(bmpD, -frampos);
            return true;
        }

        /** True when more strips may lie beyond the drawing. */
        private function readDrawnStrips():Boolean {
            while (readStrip()) {
                const stripWidth:int = gBmpw + 2 * MARGIN + gJpegw;
                frampos -= stripWidth;
                clipx += stripWidth;
                if (clipx >= SCRATCH_WIDTH) return true;
                if (!readHeader()) return false;
                if (!fitsDrawing()) return true;
            }
            return false;
        }

        private function readHeader():Boolean {
            const colour:int = TimelineCamera.lineColour(headers, clipx);
            gBmpw = (colour >> 16 & 0xFF) * ScreenDecoder.BLOCK;
            gJpegw = (colour >> 8 & 0xFF) * ScreenDecoder.MACROBLOCK;
            return (colour & 0xFF) == HEADER_BLUE;
        }

        private function fitsDrawing():Boolean {
            return clipx + gBmpw <= SCRATCH_WIDTH;
        }

        private function readStrip():Boolean {
            const pixels:ByteArray = bmpD.getPixels(new Rectangle(clipx, MARGIN, gBmpw, bitmapRows()));
            const cells:JpegCells = new JpegCells(camera, gBmpw + 2 * MARGIN - frampos, gJpegw);
            pixels.position = 0;
            var regions:int = 0;
            while (regions < MAX_REGIONS && decoder.OnData(pixels, cells)) ++regions;
            cells.dispose();
            return regions > 0;
        }

        /** Found by halving, from where the left side of the outline ends. */
        private function bitmapRows():int {
            var inside:int = 0;
            var outside:int = bmpD.height;
            while (outside - inside > 1) {
                const row:int = (inside + outside) / 2;
                if (bmpD.getPixel32(clipx - MARGIN, row) >>> 24 != 0) inside = row;
                else outside = row;
            }
            return outside - 2 * MARGIN;
        }
    }
}

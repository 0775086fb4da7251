package aswf_fla {
    import flash.display.BitmapData;
    import flash.geom.Rectangle;
    import flash.utils.ByteArray;

    /** Walks along the strips, which lie side by side in the order of their frames, and has them decoded. */
    internal final class StripScanner {
        private static const MARGIN:int = StripHeader.MARGIN;
        // One drawing of the timeline serves all strips that start within so many pixels.
        private static const PASS_WIDTH:int = 600;
        private static const MAX_REGIONS:int = 16;

        private const headers:BitmapData = new BitmapData(PASS_WIDTH, 1, true);
        private var camera:TimelineCamera;
        private var decoder:ScreenDecoder;
        private var firstStrip:int;
        /** The translation that brings the next strip to x = 0. */
        private var frampos:int;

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
            while (readPass()) {}
        }

        /** True when more strips may lie beyond the pass. */
        private function readPass():Boolean {
            const left:int = -frampos;
            const strips:Array = findStrips(left);
            if (strips.length == 0) return false;
            const width:int = strips[strips.length - 1].right;
            var more:Boolean = width + MARGIN >= PASS_WIDTH;

            // A drawing costs by the size of its bitmap, however it is clipped, and most strips are narrow.
            const bmpD:BitmapData = new BitmapData(width, TimelineCamera.STRIP_HEIGHT, true);
            camera.drawBitmaps(bmpD, left);
            for each (var strip:StripHeader in strips) {
                // The next strip's outline starts right behind the JPEG cells.
                const followed:Boolean = more || strip.right < width;
                if (strip.gJpegw > 0 && followed) camera.redrawColumn(bmpD, left, strip.right - 1);
                if (!readStrip(bmpD, strip)) {
                    more = false;
                    break;
                }
                frampos = -(left + strip.right);
            }
            bmpD.dispose();
            return more;
        }

        private function findStrips(left:int):Array {
            camera.drawLines(headers, left, 0);
            const strips:Array = [];
            for (var clipx:int = MARGIN; clipx < PASS_WIDTH; clipx = strip.right + MARGIN) {
                const colour:int = TimelineCamera.lineColour(headers, clipx);
                var strip:StripHeader = StripHeader.fromColour(colour, clipx);
                if (!strip) break;
                strips.push(strip);
            }
            return strips;
        }

        private function readStrip(bmpD:BitmapData, strip:StripHeader):Boolean {
            const rows:int = bitmapRows(bmpD, strip);
            const pixels:ByteArray = bmpD.getPixels(new Rectangle(strip.clipx, MARGIN, strip.gBmpw, rows));
            const cells:JpegCells = new JpegCells(bmpD, strip);
            pixels.position = 0;
            var regions:int = 0;
            while (regions < MAX_REGIONS && decoder.OnData(pixels, cells)) ++regions;
            return regions > 0;
        }

        /** Finds by halving where the outline's opaque inside ends. */
        private static function bitmapRows(bmpD:BitmapData, strip:StripHeader):int {
            var inside:int = 0;
            var outside:int = bmpD.height;
            while (outside - inside > 1) {
                const row:int = (inside + outside) / 2;
                if (bmpD.getPixel32(strip.clipx, row) >>> 24 == 0xFF) inside = row;
                else outside = row;
            }
            // Where the line covers the whole row below its path, it does so at the bottom too.
            const snapped:Boolean = TimelineCamera.lineColour(bmpD, strip.clipx) == strip.colour;
            return outside - 2 * MARGIN + (snapped ? 0 : 1);
        }
    }
}
